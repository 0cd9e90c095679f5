#pragma once

// The library's errors are the program's failures: the same message and status, the
// kind telling a caller what went wrong without reading the text.

#include "dovix/error.h"
#include "driver/failure.h"

namespace dovix {

ErrorKind error_kind(Failure failure);

// The Error of a RunFailure: its message without the line ends the program's standard
// error wants around it.
Error error_of(const RunFailure& failure);

// Runs `work`, turning the program's failures and a lack of memory into Errors.
template <class Work>
decltype(auto) as_library_call(Work&& work) {
  try {
    return work();
  } catch (const RunFailure& failure) {
    throw error_of(failure);
  } catch (const std::bad_alloc&) {
    throw error_of(make_failure(Failure::not_enough_memory, {}));
  }
}

}  // namespace dovix
