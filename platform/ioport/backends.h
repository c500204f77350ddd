// Backends inside quorvex_ioport, for the dispatch in ioport.cpp.
#ifndef IOPORT_BACKENDS_H
#define IOPORT_BACKENDS_H

#include <memory>
#include <string>

#include "ioport/ioport.h"

namespace ioport {

// The kernel's port access; null with the reason in problem when it cannot be opened.
std::unique_ptr<Backend> open_hw_backend(std::string& problem);

}  // namespace ioport

#endif
