/*
 * Parses the collected text into an XmlDocument, and serializes one for saving.
 */
#include "lib/loading/LoaderFileXML.h"

#include "lib/loading/XmlDocument.h"

namespace lib {

rt::Value LoaderFileXML::getContent() {
    return rt::Value(XmlDocument::parse(text));
}

std::string LoaderFileXML::textOf(const rt::Value& value) {
    // Values of other types are written as their plain string.
    if (auto doc = value.as<XmlDocument>()) return doc->toXML();
    return value.toString();
}

}  // namespace lib
