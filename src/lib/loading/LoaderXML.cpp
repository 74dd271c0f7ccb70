/*
 * Parses the received body as XML, viewing the bytes in place without a copy.
 */
#include "lib/loading/LoaderXML.h"

#include "lib/loading/XmlDocument.h"

namespace lib {

rt::Value LoaderXML::getContent() {
    return rt::Value(
        XmlDocument::parse(std::string_view(reinterpret_cast<const char*>(body.data()), body.size())));
}

}  // namespace lib
