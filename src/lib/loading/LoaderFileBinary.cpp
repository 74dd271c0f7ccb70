/*
 * Collects a file's bytes in a buffer and hands them out as the content.
 */
#include "lib/loading/LoaderFileBinary.h"

#include "lib/loading/LoaderDecoders.h"

namespace lib {

// Gives the buffer away, so call it once per read.
rt::Value LoaderFileBinary::getContent() {
    return rt::Value::bytes(std::move(bytes));
}

void LoaderFileBinary::read(rt::Bytes& in) {
    bytes.insert(bytes.end(), in.begin(), in.end());
}

rt::Bytes LoaderFileBinary::write(const rt::Value& value) {
    return LoaderDecoders::bytesOf(value);
}

void LoaderFileBinary::clear() {
    LoaderFile::clear();
    bytes.clear();
}

}  // namespace lib
