// Names the program's JavaScript half uses that Closure Compiler does not see
// defined. Qt's JavaScript library calls Asyncify from functions that run
// only in a program linked with -sASYNCIFY, which this one is not.
var Asyncify;
