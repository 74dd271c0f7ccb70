/*
 * Checks the PNG signature before the inherited getContent() gives the bytes away.
 */
#include "lib/loading/LoaderFileATF.h"

#include "lib/loading/LoaderDecoders.h"

namespace lib {

rt::Value LoaderFileATF::getContent() {
    LoaderDecoders::checkTexture(bytes, url);
    return LoaderFileBinary::getContent();
}

}  // namespace lib
