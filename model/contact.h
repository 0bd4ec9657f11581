#pragma once

// Contacts. Field order is the stored order.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::model {

struct PostalAddress {
  std::string kind;  // free text such as "Business", "Home" or "Other"
  std::string street;
  std::string city;
  std::string region;
  std::string postal_code;
  std::string country;

  friend bool operator==(const PostalAddress&, const PostalAddress&) = default;
};

// A contact's photo: the whole image file and its type.
struct ContactPicture {
  std::string mime;  // "image/png", "image/gif" or "image/jpeg" when sniffed
  std::string data;  // bytes; Base64 in stored and exchanged JSON

  friend bool operator==(const ContactPicture&, const ContactPicture&) = default;
};

// A phone number: its kind ("Business", "Home", "Mobile", …) and the number as typed.
using PhoneEntry = std::pair<std::string, std::string>;

struct Contact {
  ItemId id = 0;
  FolderId folder = 0;
  std::string first_name;
  std::string middle_name;
  std::string last_name;
  std::string title;   // written before the name
  std::string suffix;  // written after the name
  std::string file_as;
  std::string company;
  std::string job_title;
  std::string department;
  std::vector<std::string> emails;
  std::vector<PhoneEntry> phones;
  std::vector<PostalAddress> addresses;
  std::string web_page;
  std::string im_address;
  std::optional<std::string> birthday;  // "YYYY-MM-DD" as the people commands write it
  std::string notes;
  std::vector<std::string> categories;
  FlagState flag;
  bool is_private = false;  // stored as "private"
  std::string office;
  std::string profession;
  std::string manager;
  std::string assistant;
  std::string nickname;
  std::string spouse;
  std::optional<std::string> anniversary;
  std::optional<ContactPicture> picture;

  friend bool operator==(const Contact&, const Contact&) = default;
};

// Title, first, middle and last name and suffix, the empty ones left out, joined
// with single blanks. Parts are not trimmed.
std::string contact_full_name(const Contact& contact);

}  // namespace qm::model
