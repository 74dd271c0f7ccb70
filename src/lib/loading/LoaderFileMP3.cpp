/*
 * Decodes the sound already in read(), so getContent() only returns it.
 */
#include "lib/loading/LoaderFileMP3.h"

#include "lib/loading/LoaderDecoders.h"

namespace lib {

rt::Value LoaderFileMP3::getContent() {
    return sound;
}

void LoaderFileMP3::read(rt::Bytes& in) {
    LoaderFileBinary::read(in);
    sound = LoaderDecoders::decodeSound(bytes, url);
    // The encoded bytes are no longer needed; clear() alone would keep their capacity allocated.
    bytes.clear();
    bytes.shrink_to_fit();
}

rt::Bytes LoaderFileMP3::write(const rt::Value&) {
    throw rt::Thrown(errorValue("LoaderFileMP3: write unsupported"));
}

void LoaderFileMP3::resetContent() {
    LoaderFileBinary::resetContent();
    sound = rt::Value();
}

}  // namespace lib
