// The program's entry: the application object does all the work.

#include <windows.h>

#include "UpdaterApp.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  rq::theApp.InitInstance();
  return 0;
}
