#pragma once

// The invented people and organisations of the sample mailbox. Every address lies at one
// of the domains reserved for examples: example.com, example.org and example.net.

#include <string_view>

namespace qm::engine::sample {

struct SamplePerson {
  std::string_view first_name;  // empty for an organisation
  std::string_view last_name;
  std::string_view name;  // as shown: first and last name, or the organisation's name
  std::string_view address;
};

inline constexpr std::string_view kFirstDomain = "example.com";
inline constexpr std::string_view kSecondDomain = "example.org";
inline constexpr std::string_view kThirdDomain = "example.net";

// The owner of the sample account.
inline constexpr SamplePerson kUser{"Robin", "Hale", "Robin Hale", "robin.hale@example.org"};

inline constexpr SamplePerson kProjectManager{"Maya", "Lindgren", "Maya Lindgren",
                                              "maya.lindgren@example.com"};
inline constexpr SamplePerson kDataAnalyst{"Tomas", "Okafor", "Tomas Okafor",
                                           "tomas.okafor@example.net"};
inline constexpr SamplePerson kFacilitiesLead{"Greta", "Moreau", "Greta Moreau",
                                              "greta.moreau@example.com"};
inline constexpr SamplePerson kSoftwareEngineer{"Arjun", "Mehta", "Arjun Mehta",
                                                "arjun.mehta@example.org"};
inline constexpr SamplePerson kPayrollSpecialist{"Hannah", "Weiss", "Hannah Weiss",
                                                 "hannah.weiss@example.net"};
inline constexpr SamplePerson kDesigner{"Leo", "Castillo", "Leo Castillo",
                                        "leo.castillo@example.net"};
inline constexpr SamplePerson kOnboardingColleague{"Priya", "Nair", "Priya Nair",
                                                   "priya.nair@example.org"};
inline constexpr SamplePerson kLunchOrganiser{"Sam", "Whitfield", "Sam Whitfield",
                                              "sam.whitfield@example.com"};

inline constexpr SamplePerson kItSupport{"", "", "Tidewater IT Desk", "it-desk@example.com"};
inline constexpr SamplePerson kNewsletter{"", "", "The Tidy Desk", "digest@example.net"};
inline constexpr SamplePerson kOutdoorRetailer{"", "", "Ridgeline Outfitters", "deals@example.com"};
inline constexpr SamplePerson kWebShop{"", "", "Gadget Harbor", "orders@example.com"};
inline constexpr SamplePerson kLotterySpammer{"", "", "Global Prize Bureau", "claims@example.org"};
inline constexpr SamplePerson kDiscountSpammer{"", "", "Mega Deals Club", "offers@example.org"};

// The companies the contacts work for.
inline constexpr std::string_view kCompany1 = "Tidewater Partners";
inline constexpr std::string_view kCompany2 = "Larkspur Analytics";
inline constexpr std::string_view kCompany3 = "Silverpine Labs";

inline constexpr std::string_view kGuestNetwork = "Tidewater-Guest";

}  // namespace qm::engine::sample
