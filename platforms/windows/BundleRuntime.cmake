# Install-time script: copies beside the installed program every DLL it
# loads, found by following import tables from the program and from the Qt
# plugins Qt loads at run time (which no import table names), and strips the
# copies. A DLL found neither in the search folders nor among Windows' own
# (those Wine implements, and API sets) stops the install.
#
# Set by the install rule: BUNDLE_PROGRAM, BUNDLE_PLUGINS (SUBDIR/NAME.dll
# under BUNDLE_QT_PLUGINS), BUNDLE_SEARCH_DIRS, BUNDLE_SYSTEM_DIR, BUNDLE_OBJDUMP,
# BUNDLE_STRIP and BUNDLE_DESTINATION.
cmake_policy(VERSION 3.25)

function(imports_of file result)
    execute_process(COMMAND ${BUNDLE_OBJDUMP} -p ${file}
        OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
    set(names)
    foreach(line ${lines})
        string(REGEX REPLACE "DLL Name: " "" name "${line}")
        string(STRIP "${name}" name)
        list(APPEND names ${name})
    endforeach()
    set(${result} ${names} PARENT_SCOPE)
endfunction()

# Import tables name DLLs in any case; Linux file names have one.
function(find_dll name dirs result)
    string(TOLOWER "${name}" wanted)
    foreach(dir ${dirs})
        file(GLOB candidates LIST_DIRECTORIES false "${dir}/*")
        foreach(candidate ${candidates})
            get_filename_component(base "${candidate}" NAME)
            string(TOLOWER "${base}" base)
            if(base STREQUAL wanted)
                set(${result} "${candidate}" PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endforeach()
    set(${result} "" PARENT_SCOPE)
endfunction()

set(root "$ENV{DESTDIR}${BUNDLE_DESTINATION}")
set(pending ${BUNDLE_PROGRAM})
foreach(plugin ${BUNDLE_PLUGINS})
    get_filename_component(subdir ${plugin} DIRECTORY)
    file(INSTALL ${BUNDLE_QT_PLUGINS}/${plugin} DESTINATION ${root}/${subdir})
    list(APPEND pending ${BUNDLE_QT_PLUGINS}/${plugin})
    list(APPEND copied ${root}/${plugin})
endforeach()
set(seen)
while(pending)
    list(POP_FRONT pending file)
    imports_of(${file} names)
    foreach(name ${names})
        string(TOLOWER "${name}" key)
        if(key IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${key})
        find_dll(${name} "${BUNDLE_SEARCH_DIRS}" found)
        if(found)
            file(INSTALL ${found} DESTINATION ${root})
            get_filename_component(base ${found} NAME)
            list(APPEND copied ${root}/${base})
            list(APPEND pending ${found})
        elseif(NOT key MATCHES "^(api|ext)-ms-")
            # api-ms-* and ext-ms-* are API sets, names that Windows' loader
            # maps to its own DLLs.
            find_dll(${name} "${BUNDLE_SYSTEM_DIR}" system)
            if(NOT system)
                message(FATAL_ERROR "${file} imports ${name}, found neither in "
                    "${BUNDLE_SEARCH_DIRS} nor among Windows' own DLLs")
            endif()
        endif()
    endforeach()
endwhile()

foreach(dll ${copied})
    execute_process(COMMAND ${BUNDLE_STRIP} --strip-unneeded ${dll} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
