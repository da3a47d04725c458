# The Win32 calls' own test program joins the Windows build; elsewhere scripts/test-windows cross-builds it.
if(WIN32)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../win32 win32calls)
endif()
