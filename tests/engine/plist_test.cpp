// The property-list reader and the emitter definition read from it.
#include <gtest/gtest.h>

#include "asset_test_support.h"
#include "engine/assets/emitter.h"
#include "engine/assets/image.h"
#include "engine/assets/plist.h"

using namespace testsupport;

namespace {

// Feeds property-list text to parsePlist and parseEmitter and checks what they return for good,
// damaged and extreme input. The Plist tests walk the returned value tree through at(), which
// gives null for a non-dictionary or an absent key, so a chained lookup is only valid for keys the
// document holds. The Emitter tests start from emitterDoc() or a one-key document and compare the
// filled EmitterDef with expected numbers or with a default-built one. A document that cannot be
// read gives false and an error, while a single unusable setting still gives true and one entry in
// the list of changes.
const eng::PlistValue* at(const eng::PlistValue& v, const std::string& key) {
  auto* d = v.dict();
  if (!d) return nullptr;
  auto it = d->find(key);
  return it == d->end() ? nullptr : &it->second;
}

TEST(Plist, ReadsEveryValueKind) {
  std::string doc = plistDoc(
      "  <!-- a comment between entries -->\n"
      "  <key>name</key><string>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; "
      "&#65;&#x42;</string>\n"
      "  <key>empty</key><string/>\n"
      "  <key>real</key><real>-12.5e1</real>\n"
      "  <key>int</key><integer> 42 </integer>\n"
      "  <key>yes</key><true/>\n"
      "  <key>no</key><false/>\n"
      "  <key>blob</key><data>\n    aGVs\n    bG8=\n  </data>\n"
      "  <key>when</key><date>2020-01-02T03:04:05Z</date>\n"
      "  <key>list</key><array><integer>1</integer><dict/><array/><string>x</string></array>\n"
      "  <key>nested</key><dict><key>deep</key><dict><key>v</key><real>0.5</real></dict></dict>\n"
      "  <key>cdata</key><string><![CDATA[<raw & text>]]></string>\n"
      "  <key>utf8</key><string>&#233;&#x1F600;</string>\n");
  std::string error;
  auto v = eng::parsePlist(doc, &error);
  ASSERT_TRUE(v) << error;
  ASSERT_TRUE(v->dict());
  // The five named entities and both forms of character reference become plain characters: decimal
  // 65 is A and hexadecimal 42 is B, which gives the trailing "AB".
  EXPECT_EQ(*at(*v, "name")->string(), "a <b> & \"c\" 'd' AB");
  EXPECT_EQ(*at(*v, "empty")->string(), "");
  // std::get also pins the stored kind: it throws if the reader kept another alternative. The
  // exponent is honoured, so -12.5e1 is -12.5 times 10, or -125.
  EXPECT_DOUBLE_EQ(std::get<double>(at(*v, "real")->v), -125.0);
  // The spaces around 42 in the element are ignored, and the number is kept as a long long rather
  // than a double.
  EXPECT_EQ(std::get<long long>(at(*v, "int")->v), 42);
  EXPECT_EQ(std::get<bool>(at(*v, "yes")->v), true);
  EXPECT_EQ(std::get<bool>(at(*v, "no")->v), false);
  // The base64 text is split over two indented lines; the reader skips that white space and stores
  // the decoded bytes as a string: "aGVs" gives "hel" and "bG8=" gives "lo".
  EXPECT_EQ(*at(*v, "blob")->string(), "hello");
  // A date has no kind of its own here: its text is kept unparsed as a string.
  EXPECT_EQ(*at(*v, "when")->string(), "2020-01-02T03:04:05Z");
  const auto& list = std::get<eng::PlistArray>(at(*v, "list")->v);
  // The self-closed dict and array count as elements too, so the list has four entries and not
  // two.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(std::get<long long>(list[0].v), 1);
  // An empty dictionary is still a dictionary: dict() must be non-null before its emptiness means
  // anything.
  EXPECT_TRUE(list[1].dict() && list[1].dict()->empty());
  EXPECT_TRUE(std::get<eng::PlistArray>(list[2].v).empty());
  EXPECT_EQ(*list[3].string(), "x");
  EXPECT_EQ(at(*at(*at(*v, "nested"), "deep"), "v")->number(), 0.5);
  // Inside CDATA the < and & are literal text; outside it they would start a tag or an entity.
  EXPECT_EQ(*at(*v, "cdata")->string(), "<raw & text>");
  // Character references come out as UTF-8: 233 (U+00E9) takes the two bytes C3 A9, and U+1F600
  // takes the four bytes F0 9F 98 80.
  EXPECT_EQ(*at(*v, "utf8")->string(), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(Plist, NumbersFromAnyNumericKind) {
  auto v =
      eng::parsePlist(plistDoc("<key>r</key><real>1.5</real><key>i</key><integer>-3</integer>"
                               "<key>t</key><true/><key>s</key><string> 2.25 </string>"
                               "<key>w</key><string>two</string><key>d</key><dict/>"));
  ASSERT_TRUE(v);
  EXPECT_EQ(at(*v, "r")->number(), 1.5);
  EXPECT_EQ(at(*v, "i")->number(), -3.0);
  // number() widens several kinds to a double: true counts as 1, and a string is parsed with its
  // surrounding spaces ignored, as " 2.25 " shows below.
  EXPECT_EQ(at(*v, "t")->number(), 1.0);
  EXPECT_EQ(at(*v, "s")->number(), 2.25);
  // Text that is no number, and a dictionary, give an empty optional rather than 0, so a caller
  // can tell "no number" from a real zero.
  EXPECT_EQ(at(*v, "w")->number(), std::nullopt);
  EXPECT_EQ(at(*v, "d")->number(), std::nullopt);
}

TEST(Plist, MalformedDocumentsGiveNothingAndAnError) {
  std::string deep;
  // A thousand opening tags of 7 characters make the last case about 7 KB long, which is why the
  // failure messages below print only the first 80 characters.
  for (int i = 0; i < 1000; ++i) deep += "<array>";
  const std::string cases[] = {
      "",
      "just text",
      "<plist><dict><key>a</key></dict></plist>",             // key without a value
      "<plist><dict><string>x</string></dict></plist>",       // value without a key
      "<plist><dict></array></plist>",                        // mismatched close
      "<plist><dict><key>a</key><string>x</string>",          // unterminated
      "<plist><real>abc</real></plist>",                      // bad number
      "<plist><integer>1.5</integer></plist>",                // not an integer
      "<plist><string>&nbsp;</string></plist>",               // unknown entity
      "<plist><string>&#0;</string></plist>",                 // bad character reference
      "<plist><data>@@@@</data></plist>",                     // bad base64
      "<plist><color>red</color></plist>",                    // unknown element
      "<plist><string>x</string></plist><plist/>",            // text after the end
      "<plist><string>x</string><string>y</string></plist>",  // two top values
      "<!-- unterminated comment <plist><dict/></plist>",
      "<plist version=1.0><dict/></plist>",  // unquoted attribute
      "<plist>" + deep,                      // nesting deeper than allowed
  };
  for (const auto& doc : cases) {
    std::string error;
    EXPECT_FALSE(eng::parsePlist(doc, &error)) << doc.substr(0, 80);
    // Each refusal must also explain itself; error is declared inside the loop, so text from an
    // earlier case cannot satisfy this check.
    EXPECT_FALSE(error.empty()) << doc.substr(0, 80);
  }
}

TEST(Plist, ErrorNamesTheLine) {
  std::string error;
  EXPECT_FALSE(
      eng::parsePlist("<plist>\n<dict>\n<key>a</key>\n<real>x</real>\n</dict></plist>", &error));
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

// A particle-designer document with numbers in all three forms the files use.
std::string emitterDoc(const std::string& extra = {}) {
  // The extra text lands after the standard keys and before plistDoc closes the document, so it
  // must be whole key and value pairs. The speed variance and the green start-colour variance are
  // left out on purpose of the defaults check in ReadsTheStandardKeys; adding them here would
  // break it.
  return plistDoc(
      "<key>emitterType</key><real>1</real>\n"
      "<key>maxParticles</key><integer>250</integer>\n"
      "<key>duration</key><string>2.5</string>\n"
      "<key>angle</key><real>45</real><key>angleVariance</key><real>10</real>\n"
      "<key>speed</key><real>150</real>\n"
      "<key>gravityx</key><real>3</real><key>gravityy</key><real>-40</real>\n"
      "<key>radialAcceleration</key><real>7</real><key>radialAccelVariance</key><real>1</real>\n"
      "<key>tangentialAcceleration</key><real>-5</real>"
      "<key>tangentialAccelVariance</key><real>2</real>\n"
      "<key>particleLifespan</key><real>0.8</real>"
      "<key>particleLifespanVariance</key><real>0.1</real>\n"
      "<key>startParticleSize</key><real>32</real>"
      "<key>startParticleSizeVariance</key><real>4</real>\n"
      "<key>finishParticleSize</key><real>8</real>"
      "<key>finishParticleSizeVariance</key><real>2</real>\n"
      "<key>rotationStart</key><real>15</real><key>rotationStartVariance</key><real>5</real>\n"
      "<key>rotationEnd</key><real>90</real><key>rotationEndVariance</key><real>6</real>\n"
      "<key>startColorRed</key><real>0.9</real><key>startColorGreen</key><real>0.8</real>"
      "<key>startColorBlue</key><real>0.7</real><key>startColorAlpha</key><real>0.6</real>\n"
      "<key>startColorVarianceRed</key><real>0.1</real>"
      "<key>startColorVarianceAlpha</key><real>0.2</real>\n"
      "<key>finishColorRed</key><real>0.1</real><key>finishColorGreen</key><real>0.2</real>"
      "<key>finishColorBlue</key><real>0.3</real><key>finishColorAlpha</key><real>0</real>\n"
      "<key>finishColorVarianceBlue</key><real>0.05</real>\n"
      "<key>sourcePositionVariancex</key><real>12</real>"
      "<key>sourcePositionVariancey</key><real>34</real>\n"
      "<key>maxRadius</key><real>120</real><key>maxRadiusVariance</key><real>3</real>\n"
      "<key>minRadius</key><real>10</real><key>minRadiusVariance</key><real>1</real>\n"
      "<key>rotatePerSecond</key><real>180</real>"
      "<key>rotatePerSecondVariance</key><real>20</real>\n"
      "<key>blendFuncSource</key><integer>770</integer>"
      "<key>blendFuncDestination</key><integer>1</integer>\n"
      "<key>textureFileName</key><string>star.png</string>\n" +
      extra);
}

TEST(Emitter, ReadsTheStandardKeys) {
  eng::EmitterDef d;
  std::string error;
  std::vector<std::string> changes;
  ASSERT_TRUE(eng::parseEmitter(emitterDoc(), d, &error, &changes)) << error;
  // GoogleTest evaluates the streamed message only when the check fails, so front() is never
  // called on an empty vector.
  EXPECT_TRUE(changes.empty()) << changes.front();
  // The type is written as the real number 1 in the document and has to arrive as the enumerator
  // Radial.
  EXPECT_EQ(d.mode, eng::EmitterDef::Mode::Radial);
  EXPECT_EQ(d.maxParticles, 250);
  EXPECT_FLOAT_EQ(d.duration, 2.5f);
  EXPECT_FLOAT_EQ(d.angle, 45);
  EXPECT_FLOAT_EQ(d.angleVar, 10);
  EXPECT_FLOAT_EQ(d.speed, 150);
  // Two separate keys, gravityx and gravityy, fill one vector. The comparison is exact, which
  // works because 3 and -40 have exact float values.
  EXPECT_EQ(d.gravity, eng::Vec2(3, -40));
  EXPECT_FLOAT_EQ(d.radialAccel, 7);
  EXPECT_FLOAT_EQ(d.radialAccelVar, 1);
  EXPECT_FLOAT_EQ(d.tangentialAccel, -5);
  EXPECT_FLOAT_EQ(d.tangentialAccelVar, 2);
  // The fields are floats, so the expected values are float literals as well: 0.8 as a double
  // differs from 0.8f.
  EXPECT_FLOAT_EQ(d.lifespan, 0.8f);
  EXPECT_FLOAT_EQ(d.lifespanVar, 0.1f);
  EXPECT_FLOAT_EQ(d.startSize, 32);
  EXPECT_FLOAT_EQ(d.startSizeVar, 4);
  // The "finish" keys of the document fill the fields named "end", here and for the colours below.
  EXPECT_FLOAT_EQ(d.endSize, 8);
  EXPECT_FLOAT_EQ(d.endSizeVar, 2);
  EXPECT_FLOAT_EQ(d.startSpin, 15);
  EXPECT_FLOAT_EQ(d.startSpinVar, 5);
  EXPECT_FLOAT_EQ(d.endSpin, 90);
  EXPECT_FLOAT_EQ(d.endSpinVar, 6);
  EXPECT_FLOAT_EQ(d.startColor.r, 0.9f);
  EXPECT_FLOAT_EQ(d.startColor.g, 0.8f);
  EXPECT_FLOAT_EQ(d.startColor.b, 0.7f);
  EXPECT_FLOAT_EQ(d.startColor.a, 0.6f);
  // Only some channels of the variances are in the document, so each channel has to be read by its
  // own key rather than as a set of four.
  EXPECT_FLOAT_EQ(d.startColorVar.r, 0.1f);
  EXPECT_FLOAT_EQ(d.startColorVar.a, 0.2f);
  EXPECT_FLOAT_EQ(d.endColor.r, 0.1f);
  EXPECT_FLOAT_EQ(d.endColor.g, 0.2f);
  EXPECT_FLOAT_EQ(d.endColor.b, 0.3f);
  EXPECT_FLOAT_EQ(d.endColor.a, 0);
  EXPECT_FLOAT_EQ(d.endColorVar.b, 0.05f);
  EXPECT_EQ(d.sourcePosVar, eng::Vec2(12, 34));
  EXPECT_FLOAT_EQ(d.maxRadius, 120);
  EXPECT_FLOAT_EQ(d.maxRadiusVar, 3);
  EXPECT_FLOAT_EQ(d.minRadius, 10);
  EXPECT_FLOAT_EQ(d.minRadiusVar, 1);
  EXPECT_FLOAT_EQ(d.rotatePerSecond, 180);
  EXPECT_FLOAT_EQ(d.rotatePerSecondVar, 20);
  EXPECT_EQ(d.blendSrc, 770);
  EXPECT_EQ(d.blendDst, 1);
  EXPECT_EQ(d.textureFile, "star.png");
  // With only a file name in the document there is no embedded picture; the two ways of naming a
  // texture stay in separate fields.
  EXPECT_TRUE(d.textureData.empty());
  // Keys the file leaves out keep their defaults.
  const eng::EmitterDef defaults;
  // Comparing with a default-built definition instead of a number keeps this check right when a
  // default changes.
  EXPECT_FLOAT_EQ(d.speedVar, defaults.speedVar);
  EXPECT_FLOAT_EQ(d.startColorVar.g, defaults.startColorVar.g);
}

TEST(Emitter, EmbeddedTextureGzippedOrPlain) {
  // The sides differ, 3 by 5, so a swapped width and height would show in the checks below.
  std::string png = pngBytes(gradient(3, 5));
  ASSERT_FALSE(png.empty());
  std::string gz = gzipBytes(png);
  ASSERT_FALSE(gz.empty());
  // Nothing in the document says which form is stored, so the parser has to tell gzip from a bare
  // PNG by the bytes themselves.
  for (const std::string& stored : {gz, png}) {
    std::string b64 = base64Encode(stored);
    // Designer files wrap the text; white space inside must not matter.
    b64.insert(b64.size() / 2, "\n\t");
    eng::EmitterDef d;
    ASSERT_TRUE(eng::parseEmitter(
        emitterDoc("<key>textureImageData</key><string>" + b64 + "</string>\n"), d));
    // Both forms must end as the same PNG bytes: textureData holds the file after base64 and gzip
    // are undone, but not yet decoded to pixels.
    EXPECT_EQ(d.textureData, png);
    auto img = eng::decodeImage(d.textureData);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 5);
  }
}

TEST(Emitter, NotAnEmitterGivesDefaultsAndAnError) {
  // One document has an array at the top, one never closes its dict, and one is empty. The second
  // matters most: its maxParticles of 5 comes before the damage and must not reach the result.
  const std::string cases[] = {
      "<plist><array><real>1</real></array></plist>",
      "<plist><dict><key>maxParticles</key><integer>5</integer></plist>",
      "",
  };
  for (const auto& doc : cases) {
    eng::EmitterDef d;
    // A value set beforehand shows whether a failed parse resets the definition: leaving it
    // untouched would keep the 7, while the check below wants the default.
    d.maxParticles = 7;
    std::string error;
    EXPECT_FALSE(eng::parseEmitter(doc, d, &error)) << doc;
    EXPECT_FALSE(error.empty()) << doc;
    EXPECT_EQ(d.maxParticles, eng::EmitterDef{}.maxParticles) << doc;
  }
}

// Each setting stays in its range: a value outside is clamped, NaN is refused (the default
// stays), and each change is described once, naming the key.
TEST(Emitter, SettingsOutsideTheirRangeAreClampedAndNaNRefused) {
  using Get = double (*)(const eng::EmitterDef&);
  // One row is one document with a single key: get reads back the field that key sets, expected is
  // its exact value as a double, and changed says whether a message is due. The getters capture
  // nothing, so they convert to plain function pointers.
  struct Case {
    const char* key;
    const char* value;  // a whole value element
    Get get;
    double expected;
    bool changed;
  };
  const Get maxParticles = [](const eng::EmitterDef& d) { return double(d.maxParticles); };
  const Get startSize = [](const eng::EmitterDef& d) { return double(d.startSize); };
  const Get endSize = [](const eng::EmitterDef& d) { return double(d.endSize); };
  const Get lifespan = [](const eng::EmitterDef& d) { return double(d.lifespan); };
  const Get mode = [](const eng::EmitterDef& d) { return double(static_cast<int>(d.mode)); };
  const Get duration = [](const eng::EmitterDef& d) { return double(d.duration); };
  const Get speed = [](const eng::EmitterDef& d) { return double(d.speed); };
  const Get gravityY = [](const eng::EmitterDef& d) { return double(d.gravity.y); };
  const Get red = [](const eng::EmitterDef& d) { return double(d.startColor.r); };
  const Get blend = [](const eng::EmitterDef& d) { return double(d.blendSrc); };
  const eng::EmitterDef defaults;
  // The limits are inclusive, so 10000 particles pass without a message. The huge values matter
  // for the integer fields, where converting an out-of-range double to int is undefined in C++ and
  // the clamp has to come first. Types of nan and inf both end at mode 0, and a duration of -5
  // ends at -1.
  const Case cases[] = {
      {"maxParticles", "<real>nan</real>", maxParticles, double(defaults.maxParticles), true},
      {"maxParticles", "<real>-nan</real>", maxParticles, double(defaults.maxParticles), true},
      {"maxParticles", "<real>inf</real>", maxParticles, 10000, true},
      {"maxParticles", "<real>-infinity</real>", maxParticles, 0, true},
      {"maxParticles", "<real>1e308</real>", maxParticles, 10000, true},
      {"maxParticles", "<integer>-4</integer>", maxParticles, 0, true},
      {"maxParticles", "<integer>10000</integer>", maxParticles, 10000, false},
      {"emitterType", "<real>nan</real>", mode, 0, true},
      {"emitterType", "<real>inf</real>", mode, 0, true},
      {"startParticleSize", "<real>1e30</real>", startSize, eng::kMaxParticleSize, true},
      {"startParticleSize", "<real>-1e308</real>", startSize, -eng::kMaxParticleSize, true},
      {"finishParticleSize", "<real>-1</real>", endSize, -1, false},  // keeps the start size
      {"particleLifespan", "<real>-inf</real>", lifespan, 0, true},
      {"particleLifespan", "<real>1e-30</real>", lifespan, double(1e-30f), false},
      {"duration", "<string>nan</string>", duration, double(defaults.duration), true},
      {"duration", "<real>-5</real>", duration, -1, true},
      {"speed", "<real>1e308</real>", speed, 1e6, true},
      {"gravityy", "<real>-inf</real>", gravityY, -1e6, true},
      {"startColorRed", "<real>nan</real>", red, double(defaults.startColor.r), true},
      {"blendFuncSource", "<real>1e308</real>", blend, 0xFFFF, true},
  };
  for (const Case& c : cases) {
    const std::string doc = plistDoc(std::string("<key>") + c.key + "</key>" + c.value);
    eng::EmitterDef d;
    std::vector<std::string> changes;
    ASSERT_TRUE(eng::parseEmitter(doc, d, nullptr, &changes)) << doc;
    // The comparison is exact, so the expected 1e-30 is rounded to float first, just as the field
    // does; limits such as 1e6 are exact in a float.
    EXPECT_EQ(c.get(d), c.expected) << c.key << " " << c.value;
    ASSERT_EQ(changes.size(), c.changed ? 1u : 0u) << c.key << " " << c.value;
    if (c.changed) {
      // rfind with position 0 can match only at the very start, so this asks whether the message
      // begins with the key.
      EXPECT_EQ(changes[0].rfind(c.key, 0), 0u) << changes[0];
    }
  }
}

// Strings no setting can use are refused before anything is made of them: a name longer than
// any path, an embedded picture that would inflate past its cap (a gzip bomb), or one too
// large as it stands.
TEST(Emitter, HugeNamesAndInflateBombsAreRefused) {
  // 16 MiB of zeros in 16 KB (a 130 KB one holds 128 MiB).
  const std::string bomb = gzipBytes(std::string(std::size_t{16} << 20, '\0'));
  ASSERT_FALSE(bomb.empty());
  // The 16 MiB must shrink below 32 KiB, more than 512 to 1, so this case tests the inflated size
  // and not the stored one.
  ASSERT_LT(bomb.size(), std::size_t{32} << 10);
  // The 100 MB name is written into its document in place (one copy of it).
  std::string longName = plistDoc("<key>textureFileName</key><string>@</string>");
  // The first @ in the whole document is replaced, so plistDoc must not put one in its own header.
  // The count is 100 times 1048576, the 104857600 that the expected message quotes.
  longName.replace(longName.find('@'), 1, std::size_t{100} << 20, 'a');
  struct Case {
    // A short label for failure messages, since the documents themselves are far too large to
    // print.
    const char* what;
    std::string doc;
    const char* change;
  };
  // The array is not const-bound to a copy of the long name: std::move hands the buffer to the
  // first row, after which longName must not be read.
  Case cases[] = {
      {"a 100 MB file name", std::move(longName), "textureFileName of 104857600 bytes refused"},
      {"a gzip bomb",
       plistDoc("<key>textureImageData</key><string>" + base64Encode(bomb) + "</string>"),
       "textureImageData refused"},
      {"a picture too large as it stands",
       plistDoc("<key>textureImageData</key><string>" +
                base64Encode(std::string(eng::kMaxEmbeddedPicture + 1, 'x')) + "</string>"),
       "textureImageData refused"},
  };
  for (const Case& c : cases) {
    eng::EmitterDef d;
    std::vector<std::string> changes;
    // A refused setting does not fail the document: the parse succeeds, the field stays empty and
    // one change is reported.
    ASSERT_TRUE(eng::parseEmitter(c.doc, d, nullptr, &changes)) << c.what;
    EXPECT_TRUE(d.textureFile.empty()) << c.what;
    EXPECT_TRUE(d.textureData.empty()) << c.what;
    ASSERT_EQ(changes.size(), 1u) << c.what;
    EXPECT_EQ(changes[0].rfind(c.change, 0), 0u) << c.what << ": " << changes[0];
  }
}

}  // namespace
