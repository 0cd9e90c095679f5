/*
 * Sets up standard output's buffer before dovix_main can print.
 */
#include "driver/dovix_main.h"
#include "driver/output_buffer.h"

int main(int argc, char** argv) {
  dovix::buffer_standard_output();
  return dovix::dovix_main(argc, argv);
}
