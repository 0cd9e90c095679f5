#include "driver/dovix_main.h"

int main(int argc, char** argv) {
  return dovix::dovix_main(argc, argv);
}
