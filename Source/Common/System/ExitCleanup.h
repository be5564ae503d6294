// The exit clean-up list: how the program's singletons die.
//
// Every service created on first use by a static accessor registers, right
// after storing its pointer, a function that deletes it again. At process
// exit the list runs newest first, so a service created later (which may use
// an earlier one) is gone before the services it used. The accessor's shape:
//
//     cRandom* cRandom::Instance()
//     {
//         if (!s_Instance)
//         {
//             s_Instance = new cRandom;
//             AddExitCleanup(&cRandom::DeleteInstance); // delete, then null
//         }
//         return s_Instance;
//     }
#pragma once

#include "Common/System/Array.h"

using tExitCleanup = void (*)();

// The list in order of registration, created empty on the first call.
tArray<tExitCleanup>& GetExitCleanupList();

// Appends a clean-up function.
void AddExitCleanup(tExitCleanup cleanup);

// Registers RunExitCleanups to run at normal process exit, once; later calls
// register nothing. Returns true when this call did the registration.
// The application calls it after its single-instance test has passed, so
// the singletons go before the static objects built earlier.
bool InstallExitCleanup();

// Runs the list newest first, taking each function off before calling it (a
// function registered meanwhile runs next), then frees the list.
void RunExitCleanups();
