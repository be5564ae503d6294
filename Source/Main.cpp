// Program entry: the one application object of the process, then the
// framework's start-up, which runs it. The data tree is the working folder.
#include "Game/App/VantrelApp.h"

namespace
{
CVantrelApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
