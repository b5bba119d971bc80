// Starting programs. The device runs only the programs the front end has
// installed on it (kv::win::InstallDeviceProgram): each is a host program
// started as a process of its own on the same device, screen and zoom.
#pragma once

#include "win32/types.h"

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// imageName: the device path of the program; commandLine: its arguments
// (ignored by the installed programs, which take none). The attributes,
// inheritance, flags, environment, folder and start-up info are ignored,
// as on Windows CE. FALSE with ERROR_FILE_NOT_FOUND for a program that is
// not installed, or the host's error when it cannot be started.
BOOL CreateProcessW(LPCWSTR imageName, LPCWSTR commandLine, void* processAttributes,
                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    void* environment, LPCWSTR currentDirectory, void* startupInfo,
                    PROCESS_INFORMATION* information);
BOOL CloseHandle(HANDLE handle);
