/*
 * Hands the command line to AppMain::Main and returns its exit code.
 */
#include "Melodeck/App/AppMain.h"

int main(int argc, char** argv) { return Melodeck::AppMain::Main(argc, argv); }
