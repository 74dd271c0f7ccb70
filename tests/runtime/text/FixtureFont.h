// A tiny bitmap font whose metrics are easy to add up by hand: size 10, lines 12 high.
//   'A' and 'V': 8 wide, 10 high, advance 9, drawn 1 below the line top; A then V kerns by -2.
//   'i': 2 wide, advance 3, drawn 1 right of the pen. Space: nothing drawn, advance 4.
#pragma once

#include <string>

namespace rt::test {

inline std::string fixtureFontXml(const std::string& extraChars = "") {
    return R"(<?xml version="1.0"?>
<font>
  <info face="Fixture" size="10"/>
  <common lineHeight="12" base="10" scaleW="64" scaleH="32"/>
  <chars count="4">
    <char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="1" xadvance="9"/>
    <char id="86" x="8" y="0" width="8" height="10" xoffset="0" yoffset="1" xadvance="9"/>
    <char id="105" x="16" y="0" width="2" height="10" xoffset="1" yoffset="1" xadvance="3"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="4"/>
    )" + extraChars + R"(
  </chars>
  <kernings count="2">
    <kerning first="65" second="86" amount="-2"/>
    <kerning first="65" second="999" amount="-5"/>
  </kernings>
</font>)";
}

}  // namespace rt::test
