# CPack pre-build script: gives every file and folder CPack staged for a
# package the time SOURCE_DATE_EPOCH names, so that the zip's entries and the
# times the installer records do not depend on when the build ran.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set (make windows sets it)")
endif()
execute_process(
    COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
    COMMAND_ERROR_IS_FATAL ANY)
