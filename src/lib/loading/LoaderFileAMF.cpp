/*
 * Decodes the collected bytes as AMF3 and encodes values for saving; decoding errors reach
 * onRead().
 */
#include "lib/loading/LoaderFileAMF.h"

#include "lib/loading/LoaderDecoders.h"

namespace lib {

rt::Value LoaderFileAMF::getContent() {
    return LoaderDecoders::decodeAMF(bytes);
}

rt::Bytes LoaderFileAMF::write(const rt::Value& value) {
    return LoaderDecoders::encodeAMF(value);
}

}  // namespace lib
