#pragma once
// Reaching the radio's boot loader and agreeing a link with it. These work on
// the port and return 0 for success and 1 for failure (the reverse of the
// update steps, which wrap them).

#include "serial/BootPort.h"

namespace rq {

// Baud hunt: a new clock byte (link key 0), then the probe at each rate of the
// list until two answer bytes come. On success the line is back at 9600 baud.
int FindBootLoader(CBootPort& port);

// 0x12 0xF2; an ACK in either reply byte moves the line to 19200 baud.
int RaiseBaudRate(CBootPort& port);

// 0x23 0xF1; ten ACK bytes expected.
int ConfirmLink(CBootPort& port);

// 0x32 0xF1; an ACK in either reply byte.
int Command32F1(CBootPort& port);

}  // namespace rq
