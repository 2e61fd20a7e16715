/*
 * Starts the program through run_application, which ends the process itself.
 */
#include "platform/application.hpp"

int main() {
  brindlework::run_application();
  return 0;
}
