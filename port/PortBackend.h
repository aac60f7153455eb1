// A complete port backend: register access plus the grant and the port list.
#pragma once

#include "port/IoAccess.h"
#include "port/PortIo.h"

namespace orvex {

class PortBackend : public PortIo, public IoAccess {};

} // namespace orvex
