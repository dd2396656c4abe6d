#include "platform/files/filewrites.h"

namespace kavrin {

FileWrites& FileWrites::instance() {
    // Never destroyed: a write late in the program's exit still finds it.
    static FileWrites* const writes = new FileWrites;
    return *writes;
}

}  // namespace kavrin
