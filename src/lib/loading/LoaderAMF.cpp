/*
 * Decodes the response body from AMF3; a decoding error ends the load.
 */
#include "lib/loading/LoaderAMF.h"

#include "lib/loading/LoaderDecoders.h"

namespace lib {

rt::Value LoaderAMF::getContent() {
    return LoaderDecoders::decodeAMF(body);
}

}  // namespace lib
