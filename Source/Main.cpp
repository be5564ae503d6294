// Program entry: the one application object of the process, the ordered
// start-up pass that builds every global before anything reads one, then the
// framework's start-up, which runs the application. The data tree is the
// working folder.
#include "Common/System/Startup.h"
#include "Game/App/Shell/VantrelApp.h"

namespace
{
CVantrelApp theApp;
}

int main(int argc, char** argv)
{
    RunStartupRegistration();
    const int exitCode = AfxWinMain(argc, argv);
    RunExitSequence();
    return exitCode;
}
