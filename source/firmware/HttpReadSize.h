#pragma once

namespace vexlar
{

// The most bytes one read of an HTTP answer asks for. WinINet's read returns only once it has them all
// or the answer has ended, so a server that sends a byte now and then would hold a larger read for as
// long as it likes; Windows ends it when the request is closed at the deadline, Wine does not. One byte
// at a time there lets the deadline end the transfer between two bytes.
int largestHttpRead();

} // namespace vexlar
