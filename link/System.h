// One system: the process-wide port, link and controller state, bound to its seams.
// A front end makes one; tests make as many as they like.
#pragma once

#include "link/ControllerInfo.h"
#include "link/Link.h"
#include "port/ParallelPortList.h"
#include "port/Port.h"
#include "port/PortBackend.h"

namespace orvex {

class Clock;
class Operator;

struct System {
    System(PortBackend& backend, Clock& clock, Operator& op)
        : backend(backend), clock(clock), op(op), port(backend), link(port, clock, op)
    {
    }
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    PortBackend& backend;
    Clock& clock;
    Operator& op;
    Port port;
    Link link;
    ::orvex::ParallelPortList ParallelPortList;
    ::orvex::ControllerInfo ControllerInfo;
};

} // namespace orvex
