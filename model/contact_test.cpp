#include "model/contact_picture.h"

#include <gtest/gtest.h>

#include "base/base64.h"
#include "model/appointment.h"

namespace qm::model {
namespace {

TEST(Contacts, FullNameJoinsNonEmptyPartsUntrimmed) {
  const struct {
    const char* title;
    const char* first;
    const char* middle;
    const char* last;
    const char* suffix;
    const char* full;
  } cases[] = {
      {"", "", "", "Lee", "", "Lee"},
      {"Dr.", "Ann", "", "", "Jr.", "Dr. Ann Jr."},
      {"", "", "", "", "", ""},
      {"", "Ann", " ", "Lee", "", "Ann   Lee"},
  };
  for (const auto& c : cases) {
    Contact contact;
    contact.title = c.title;
    contact.first_name = c.first;
    contact.middle_name = c.middle;
    contact.last_name = c.last;
    contact.suffix = c.suffix;
    EXPECT_EQ(contact_full_name(contact), c.full);
  }
}

const std::string kPngHead("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x02\0\0\0\x30", 24);

TEST(ContactPictures, SniffedByTheirFirstBytes) {
  const struct {
    std::string bytes;
    std::optional<std::string> mime;
  } cases[] = {
      {kPngHead, "image/png"},
      {std::string("\xFF\xD8\xFF", 3), "image/jpeg"},
      {std::string("\xFF\xD8\x00", 3), std::nullopt},
      {"GIF87a", "image/gif"},
      {"GIF89a!", "image/gif"},
      {"GIF88a", std::nullopt},
      {"GIF8", std::nullopt},
      {"", std::nullopt},
      {"\x89PNG", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto picture = sniff_picture_type(c.bytes);
    EXPECT_EQ(picture.has_value(), c.mime.has_value()) << c.bytes;
    if (picture && c.mime) {
      EXPECT_EQ(picture->mime, *c.mime);
      EXPECT_EQ(picture->data, c.bytes);
    }
  }
  std::string big = kPngHead;
  big.resize(kMaxPictureBytes, '\0');
  EXPECT_TRUE(sniff_picture_type(big));
  big.push_back('\0');
  EXPECT_FALSE(sniff_picture_type(big));
}

TEST(ContactPictures, PngAndGifSizesFromTheirHeaders) {
  EXPECT_EQ(picture_dimensions({"image/png", kPngHead}), (std::pair<uint32_t, uint32_t>{258, 48}));
  EXPECT_EQ(picture_dimensions({"image/png", kPngHead.substr(0, 23)}), std::nullopt);
  EXPECT_EQ(picture_dimensions({"image/PNG", kPngHead}), std::nullopt);
  EXPECT_EQ(picture_dimensions({"image/gif", std::string("GIF89a\x10\x02\x20\x00", 10)}),
            (std::pair<uint32_t, uint32_t>{0x210, 0x20}));
  EXPECT_EQ(picture_dimensions({"image/gif", "GIF89a\x10\x02\x20"}), std::nullopt);
  EXPECT_EQ(picture_dimensions({"image/webp", kPngHead}), std::nullopt);
}

std::string segment(uint8_t marker, size_t payload) {
  std::string s = {'\xFF', static_cast<char>(marker), static_cast<char>((payload + 2) >> 8),
                   static_cast<char>((payload + 2) & 0xFF)};
  return s + std::string(payload, '\0');
}

// A start-of-frame segment for a 640 x 480 picture.
std::string frame(uint8_t marker) {
  return std::string{'\xFF', static_cast<char>(marker), 0, 17, 8, 0x01, static_cast<char>(0xE0),
                     0x02,   static_cast<char>(0x80)} +
         std::string(12, '\0');
}

TEST(ContactPictures, JpegWalkFindsTheFrameSegment) {
  const std::string soi("\xFF\xD8", 2);
  const auto size = [](std::string data) { return picture_dimensions({"image/jpeg", data}); };
  const std::pair<uint32_t, uint32_t> vga{640, 480};
  EXPECT_EQ(size(soi + segment(0xC4, 10) + segment(0xCC, 3) + frame(0xC0)), vga);
  EXPECT_EQ(size(soi + segment(0xE0, 14) + frame(0xC2)), vga);
  EXPECT_EQ(size(soi + segment(0xE0, 14)), std::nullopt);
  EXPECT_EQ(size(soi + frame(0xC0).substr(0, 8)), std::nullopt);
  EXPECT_EQ(size(soi + "\x00\x01"), std::nullopt);

  std::string many = soi;
  for (int i = 0; i < 999; ++i) many += segment(0xE1, 0);
  EXPECT_EQ(size(many + frame(0xC0)), vga);
  EXPECT_EQ(size(many + segment(0xE1, 0) + frame(0xC0)), std::nullopt);
}

TEST(ContactPictures, Base64OfStoredPictures) {
  EXPECT_EQ(base::base64_encode(""), "");
  EXPECT_EQ(base::base64_decode("QU=JD"), "ABC");
  EXPECT_EQ(base::base64_decode("QUJD\tRA=="), std::nullopt);
  EXPECT_EQ(base::base64_decode("QQ"), "A");
  EXPECT_EQ(base::base64_decode("QUI"), "AB");
  EXPECT_EQ(base::base64_decode(""), "");
  const auto picture = sniff_picture_type(kPngHead);
  ASSERT_TRUE(picture);
  EXPECT_EQ(base::base64_decode(base::base64_encode(picture->data)), picture->data);
}

TEST(Appointments, TimeZoneNameWithoutSurroundingWhiteSpace) {
  Appointment a;
  EXPECT_EQ(appointment_time_zone(a), std::nullopt);
  a.tz = "";
  EXPECT_EQ(appointment_time_zone(a), std::nullopt);
  a.tz = " \u3000 ";
  EXPECT_EQ(appointment_time_zone(a), std::nullopt);
  a.tz = "  Europe/Berlin\t";
  EXPECT_EQ(appointment_time_zone(a), "Europe/Berlin");
  EXPECT_EQ(*a.tz, "  Europe/Berlin\t");
}

}  // namespace
}  // namespace qm::model
