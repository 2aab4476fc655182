/*
 * Passes the program arguments to App::Main and returns its result as the exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return meadow::App::Main(argc, argv); }
