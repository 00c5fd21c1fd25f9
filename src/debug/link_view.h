#pragma once

#include <string>

class IO;

// The link to the sub-processor as text: the command being gathered, the replies waiting, the
// key buffer, the message posted to the processor, the cursor and the last commands carried out.
std::string link_view(const IO& io);
