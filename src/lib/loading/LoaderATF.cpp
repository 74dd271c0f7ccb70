/*
 * Checks the body's signature, then delivers the bytes unchanged as LoaderBinary does.
 */
#include "lib/loading/LoaderATF.h"

#include "lib/loading/LoaderDecoders.h"

namespace lib {

rt::Value LoaderATF::getContent() {
    LoaderDecoders::checkTexture(body, url);
    return LoaderBinary::getContent();
}

}  // namespace lib
