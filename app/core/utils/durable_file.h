#pragma once
// Flushing a written file through to the storage device, so that a rename after it cannot expose
// an empty or partial file after a power loss.

namespace zuvo {

// The file descriptor of an open file (QFile::handle()); false when the system refused.
bool syncToStorage(int fileDescriptor);

} // namespace zuvo
