#include "engine/sample/sample_contents.h"

#include <fmt/format.h>

#include "engine/sample/sample_mailbox.h"

namespace qm::engine::sample {

namespace {

using model::FolderRole;

std::string first(const SamplePerson& person) {
  return std::string(person.first_name);
}

SampleFlag flagged(std::string_view label, int64_t due_days) {
  return SampleFlag{SampleFlag::Kind::Flagged, label, due_days};
}

void when(SampleMessage& m, int64_t days_ago, int64_t hour, int64_t minute) {
  m.days_ago = days_ago;
  m.hour = hour;
  m.minute = minute;
}

constexpr SampleFlag kCompleted{SampleFlag::Kind::Completed, "", 0};

// The three newsletters of the table: the newsletter's "inbox tips" and "calendar
// habits" issues and the outdoor retailer's sale.
std::vector<SampleNewsItem> inbox_tips() {
  return {
      {"Ten tips for a tidy inbox", "Folders, rules and categories that keep mail under control."},
      {"Keyboard shortcuts worth learning",
       "Ctrl+R to reply, Ctrl+Shift+V to move, Insert to flag."},
      {"Reader question",
       "How do I find that attachment from last month? Try searching for "
       "hasattachments:yes."}};
}

std::vector<SampleNewsItem> autumn_sale() {
  return {{"Autumn sale", "Up to 30% off rain shells and insulated jackets this weekend only."},
          {"New arrivals", "Lightweight trekking poles and a two-person tent."}};
}

std::vector<SampleNewsItem> calendar_habits() {
  return {{"Calendar habits", "Block focus time before the week fills up."},
          {"Out of office etiquette", "Short, clear, and with a backup contact."}};
}

void set_newsletter(SampleMessage& m, std::string_view text_heading, std::string_view html_heading,
                    const std::vector<SampleNewsItem>& items) {
  m.body = sample_newsletter_text(text_heading, items);
  m.html = sample_newsletter_html(m.from.name, html_heading, items);
}

std::string original_header(const SamplePerson& from, std::string_view subject) {
  return fmt::format("-----Original Message-----\nFrom: {} <{}>\nSubject: {}", from.name,
                     from.address, subject);
}

constexpr std::string_view kShippedHtml =
    "<html><body><h2>Your order has shipped</h2><p>Order <b>1042</b> should arrive in "
    "3&ndash;5 business days.</p><table border=\"1\" cellpadding=\"4\"><tr><th>Item</th>"
    "<th>Qty</th><th>Price</th></tr><tr><td>USB-C cable</td><td>2</td><td>$12.00</td></tr>"
    "<tr><td>Laptop stand</td><td>1</td><td>$39.00</td></tr></table></body></html>";

model::Attendee required(const SamplePerson& person) {
  return model::Attendee{mime::Mailbox{std::string(person.name), std::string(person.address)},
                         model::AttendeeRole::Required, model::AttendeeResponse::None};
}

mime::Mailbox mailbox_of(const SamplePerson& person) {
  return mime::Mailbox{std::string(person.name), std::string(person.address)};
}

base::DateTime at(int64_t today, int64_t days, int64_t hour, int64_t minute) {
  return base::add_seconds(base::add_days(base::DateTime{today, 0}, days),
                           hour * 3600 + minute * 60);
}

std::string user_uid(std::string_view name) {
  return fmt::format("{}@{}", name, kSecondDomain);
}

}  // namespace

std::vector<SampleMessage> sample_messages() {
  const SamplePerson& user = kUser;
  std::vector<SampleMessage> m(40);
  auto& m0 = m[0];
  m0.from = kProjectManager;
  m0.to = {user};
  m0.cc = {kDataAnalyst};
  m0.subject = "Project kickoff";
  m0.body = fmt::format(
      "Hi {},\n\nLet's kick off the website refresh next Tuesday at 10. I'll bring the draft "
      "timeline.\nCan you book the small meeting room?\n\nThanks,\n{}",
      first(user), first(kProjectManager));
  when(m0, 9, 9, 15);
  m0.read = true;
  m0.reply = SampleReply::Replied;
  m0.categories = {"Blue category"};

  auto& m1 = m[1];
  m1.from = user;
  m1.to = {kProjectManager};
  m1.cc = {kDataAnalyst};
  m1.subject = "RE: Project kickoff";
  m1.body = fmt::format(
      "Booked the small room for Tuesday 10:00.\n\n{}\n\nLet's kick off the website refresh next "
      "Tuesday at 10.",
      original_header(kProjectManager, "Project kickoff"));
  when(m1, 9, 10, 2);
  m1.read = true;
  m1.place = FolderRole::SentItems;
  m1.answers = 0;

  auto& m2 = m[2];
  m2.from = kDataAnalyst;
  m2.to = {user, kProjectManager};
  m2.subject = "RE: Project kickoff";
  m2.body = fmt::format("Thanks both. I'll share the analytics summary before the meeting.\n\n{}",
                        first(kDataAnalyst));
  when(m2, 8, 8, 40);
  m2.read = true;
  m2.answers = 1;
  m2.categories = {"Blue category"};

  auto& m3 = m[3];
  m3.from = kFacilitiesLead;
  m3.to = {user};
  m3.cc = {kSoftwareEngineer};
  m3.subject = "URGENT: server room access";
  m3.body = fmt::format(
      "The badge reader on the server room is down. Please use the side door today and sign the "
      "paper log.\n\n{}",
      first(kFacilitiesLead));
  when(m3, 0, 7, 30);
  m3.importance = "high";

  auto& m4 = m[4];
  m4.from = kSoftwareEngineer;
  m4.to = {user};
  m4.subject = "Quarterly report draft";
  m4.body = fmt::format(
      "Hi {},\n\nAttached is the first draft of the quarterly report. Could you review sections 2 "
      "and 3 by Monday?\n\n{}",
      first(user), first(kSoftwareEngineer));
  when(m4, 0, 9, 10);
  m4.flag = flagged("Follow up", 3);
  m4.attachments = {{"Quarterly report draft.pdf", "application/pdf", 140000}};

  auto& m5 = m[5];
  m5.from = kDesigner;
  m5.to = {user};
  m5.subject = "Slides for Thursday";
  m5.body = fmt::format(
      "Great work on the slides, @{}! I added two charts at the end. Let me know if the colours "
      "work.\n\n{}",
      user.name, first(kDesigner));
  when(m5, 0, 11, 45);
  m5.categories = {"Green category"};

  auto& m6 = m[6];
  m6.from = kNewsletter;
  m6.to = {user};
  m6.subject = fmt::format("{}: inbox tips", kNewsletter.name);
  const std::string tidy_heading = fmt::format("This week in {}", kNewsletter.name);
  set_newsletter(m6, tidy_heading, tidy_heading, inbox_tips());
  when(m6, 1, 6, 0);
  m6.other = true;

  auto& m7 = m[7];
  m7.from = kLunchOrganiser;
  m7.to = {user, kProjectManager, kDataAnalyst};
  m7.subject = "Lunch on Friday?";
  m7.body = fmt::format("Anyone up for the noodle place on Friday? No pressure.\n\n{}",
                        first(kLunchOrganiser));
  when(m7, 1, 12, 5);
  m7.read = true;
  m7.importance = "low";

  auto& m8 = m[8];
  m8.from = kPayrollSpecialist;
  m8.to = {user};
  m8.subject = "Expense report approved";
  m8.body = fmt::format(
      "Your September expense report has been approved and will be paid with the next "
      "payroll.\n\n{}",
      first(kPayrollSpecialist));
  when(m8, 2, 15, 20);
  m8.read = true;
  m8.flag = kCompleted;
  m8.categories = {"Yellow category"};

  auto& m9 = m[9];
  m9.from = kOnboardingColleague;
  m9.to = {user};
  m9.subject = "Photos from the offsite";
  m9.body = fmt::format("A few photos from the team offsite. More on the shared drive.\n\n{}",
                        first(kOnboardingColleague));
  when(m9, 3, 17, 0);
  m9.read = true;
  m9.attachments = {
      {"offsite-1.jpg", "image/jpeg", 30000},
      {"agenda.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
       12000}};

  auto& m10 = m[10];
  m10.from = kOutdoorRetailer;
  m10.to = {user};
  m10.subject = "Autumn sale starts now";
  set_newsletter(m10, kOutdoorRetailer.name, "Gear up for autumn.", autumn_sale());
  when(m10, 3, 8, 0);
  m10.read = true;
  m10.other = true;

  auto& m11 = m[11];
  m11.from = kProjectManager;
  m11.to = {user};
  m11.subject = "Budget questions";
  m11.body = fmt::format(
      "{}, two questions on the Q4 budget:\n1. Is the travel line final?\n2. Can we move the "
      "training spend to January?\n\n{}",
      first(user), first(kProjectManager));
  when(m11, 6, 10, 30);
  m11.read = true;
  m11.flag = flagged("Reply", 1);
  m11.categories = {"Red category", "Orange category"};

  auto& m12 = m[12];
  m12.from = kItSupport;
  m12.to = {user};
  m12.subject = "Password expires in 7 days";
  m12.body = fmt::format(
      "Your password expires in 7 days. Change it from the account portal at https://{}/account "
      "before it expires.",
      kFirstDomain);
  when(m12, 7, 9, 0);
  m12.read = true;
  m12.reply = SampleReply::Forwarded;

  auto& m13 = m[13];
  m13.from = kDataAnalyst;
  m13.to = {user};
  m13.subject = "Analytics summary";
  m13.body = fmt::format(
      "Summary of last month's site analytics:\n- Visits up 12%\n- Bounce rate down 3 points\n- "
      "Mobile now 61% of traffic\n\n{}",
      first(kDataAnalyst));
  when(m13, 8, 16, 45);
  m13.read = true;
  m13.attachments = {{"analytics.csv", "text/csv", 4000}};

  auto& m14 = m[14];
  m14.from = kNewsletter;
  m14.to = {user};
  m14.subject = fmt::format("{}: calendar habits", kNewsletter.name);
  set_newsletter(m14, tidy_heading, tidy_heading, calendar_habits());
  when(m14, 12, 6, 0);
  m14.read = true;
  m14.other = true;

  auto& m15 = m[15];
  m15.from = kFacilitiesLead;
  m15.to = {user};
  m15.subject = "Desk move on the 20th";
  m15.body = fmt::format(
      "Facilities will move our desks to the third floor on the 20th. Please pack personal items "
      "the day before.\n\n{}",
      first(kFacilitiesLead));
  when(m15, 13, 11, 0);
  m15.read = true;
  m15.categories = {"Purple category"};

  auto& m16 = m[16];
  m16.from = kSoftwareEngineer;
  m16.to = {user};
  m16.subject = "Code review checklist";
  m16.body =
      fmt::format("Here is the checklist we agreed on for code reviews. Feedback welcome.\n\n{}",
                  first(kSoftwareEngineer));
  when(m16, 18, 14, 0);
  m16.read = true;
  m16.attachments = {{"checklist.txt", "text/plain", 2500}};

  auto& m17 = m[17];
  m17.from = kDesigner;
  m17.to = {user};
  m17.subject = "Team survey results";
  m17.body = fmt::format(
      "The team survey results are in. Highlights: more focus time, fewer recurring "
      "meetings.\n\n{}",
      first(kDesigner));
  when(m17, 20, 9, 30);

  auto& m18 = m[18];
  m18.from = kOnboardingColleague;
  m18.to = {user};
  m18.subject = "Welcome to the team";
  m18.body = fmt::format("Welcome aboard, {}! Your laptop is ready at the IT desk.\n\n{}",
                         first(user), first(kOnboardingColleague));
  when(m18, 30, 9, 0);
  m18.read = true;

  auto& m19 = m[19];
  m19.from = kPayrollSpecialist;
  m19.to = {user};
  m19.subject = "Benefits enrollment";
  m19.body = fmt::format(
      "Open enrollment for benefits closes at the end of the month. The forms are on the "
      "intranet.\n\n{}",
      first(kPayrollSpecialist));
  when(m19, 33, 13, 0);
  m19.read = true;
  m19.flag = flagged("Follow up", 0);

  auto& m20 = m[20];
  m20.from = kProjectManager;
  m20.to = {user};
  m20.subject = "Website refresh: timeline";
  m20.body = fmt::format(
      "Draft timeline:\n- Week 1: discovery\n- Week 2-3: design\n- Week 4-6: build\n- Week 7: "
      "launch\n\n{}",
      first(kProjectManager));
  when(m20, 5, 10, 0);
  m20.read = true;
  m20.place = UserFolder::Projects;
  m20.categories = {"Blue category"};

  auto& m21 = m[21];
  m21.from = kDataAnalyst;
  m21.to = {user};
  m21.subject = "Website refresh: hosting options";
  m21.body = fmt::format("Compared three hosting options; the spreadsheet is attached.\n\n{}",
                         first(kDataAnalyst));
  when(m21, 4, 15, 30);
  m21.place = UserFolder::Projects;
  m21.attachments = {{"hosting-options.xlsx",
                      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", 9000}};

  auto& m22 = m[22];
  m22.from = kFacilitiesLead;
  m22.to = {user};
  m22.subject = "Website refresh: accessibility audit";
  m22.body = fmt::format(
      "The accessibility audit found 14 issues, mostly colour contrast and missing labels.\n\n{}",
      first(kFacilitiesLead));
  when(m22, 11, 11, 0);
  m22.read = true;
  m22.place = UserFolder::Projects;
  m22.flag = flagged("Review", 5);

  auto& m23 = m[23];
  m23.from = kWebShop;
  m23.to = {user};
  m23.subject = "Your order has shipped";
  m23.body = fmt::format(
      "Order 1042 has shipped and should arrive in 3-5 business days.\n\nThank you for shopping "
      "with {}.",
      kWebShop.name);
  m23.html = std::string(kShippedHtml);
  when(m23, 10, 8, 20);
  m23.read = true;
  m23.place = UserFolder::Receipts;

  auto& m24 = m[24];
  m24.from = kWebShop;
  m24.to = {user};
  m24.subject = "Receipt for order 1042";
  m24.body = "Receipt for order 1042. Total: $63.00.";
  when(m24, 10, 8, 5);
  m24.read = true;
  m24.place = UserFolder::Receipts;
  m24.attachments = {{"receipt-1042.pdf", "application/pdf", 6000}};

  auto& m25 = m[25];
  m25.from = user;
  m25.to = {kLunchOrganiser};
  m25.subject = "Re: Lunch on Friday?";
  m25.body = "Count me in!";
  when(m25, 1, 12, 30);
  m25.read = true;
  m25.place = FolderRole::SentItems;

  auto& m26 = m[26];
  m26.from = user;
  m26.to = {kPayrollSpecialist};
  m26.subject = "FW: Password expires in 7 days";
  m26.body = fmt::format("FYI, the portal link is below.\n\n{}",
                         original_header(kItSupport, "Password expires in 7 days"));
  when(m26, 7, 9, 20);
  m26.read = true;
  m26.place = FolderRole::SentItems;

  auto& m27 = m[27];
  m27.from = user;
  m27.to = {kProjectManager, kDataAnalyst, kFacilitiesLead, kSoftwareEngineer};
  m27.subject = "Holiday schedule";
  m27.body = fmt::format(
      "Hi all, please add your holiday plans to the shared calendar by Friday.\n\n{}", first(user));
  when(m27, 15, 16, 0);
  m27.read = true;
  m27.place = FolderRole::SentItems;

  auto& m28 = m[28];
  m28.from = user;
  m28.to = {kSoftwareEngineer};
  m28.subject = "Re: Code review checklist";
  m28.body = fmt::format("Looks good to me. Thanks, {}.", first(kSoftwareEngineer));
  when(m28, 18, 15, 10);
  m28.read = true;
  m28.place = FolderRole::SentItems;

  auto& m29 = m[29];
  m29.from = user;
  m29.to = {kProjectManager};
  m29.subject = "Status update";
  m29.body =
      "Hi team,\n\nThis week:\n- Finished the analytics review\n- Started the budget questions\n";
  when(m29, 0, 8, 0);
  m29.read = true;
  m29.draft = true;
  m29.place = FolderRole::Drafts;

  auto& m30 = m[30];
  m30.from = user;
  m30.subject = "";
  m30.body = "Notes for the retro: ";
  when(m30, 2, 18, 0);
  m30.read = true;
  m30.draft = true;
  m30.place = FolderRole::Drafts;

  auto& m31 = m[31];
  m31.from = kLotterySpammer;
  m31.to = {user};
  m31.subject = "You have WON a prize!!!";
  m31.body =
      "Claim your prize now by replying with your bank details. This is a sample junk message.";
  when(m31, 2, 3, 0);
  m31.read = true;
  m31.place = FolderRole::JunkEmail;

  auto& m32 = m[32];
  m32.from = kDiscountSpammer;
  m32.to = {user};
  m32.subject = "Limited offer just for you";
  m32.body = "Huge discounts on everything. This is a sample junk message.";
  when(m32, 5, 4, 0);
  m32.read = true;
  m32.place = FolderRole::JunkEmail;

  auto& m33 = m[33];
  m33.from = kOutdoorRetailer;
  m33.to = {user};
  m33.subject = "Last chance: summer clearance";
  m33.body = "Summer clearance ends tonight.";
  when(m33, 25, 7, 0);
  m33.read = true;
  m33.place = FolderRole::DeletedItems;

  auto& m34 = m[34];
  m34.from = kLunchOrganiser;
  m34.to = {user};
  m34.subject = "Parking lot repaving";
  m34.body = "The parking lot will be repaved Saturday. Please park on the street.";
  when(m34, 16, 10, 0);
  m34.place = FolderRole::DeletedItems;

  auto& m35 = m[35];
  m35.from = kProjectManager;
  m35.to = {user};
  m35.subject = "Q2 retrospective notes";
  m35.body = "Notes from the Q2 retrospective are attached.";
  when(m35, 34, 15, 0);
  m35.read = true;
  m35.place = FolderRole::Archive;
  m35.attachments = {{"q2-retro.txt", "text/plain", 3000}};

  auto& m36 = m[36];
  m36.from = kDataAnalyst;
  m36.to = {user};
  m36.subject = "RE: Analytics summary";
  m36.body =
      fmt::format("One more data point: newsletter sign-ups doubled.\n\n{}", first(kDataAnalyst));
  when(m36, 8, 17, 30);
  m36.answers = 13;

  auto& m37 = m[37];
  m37.from = kLunchOrganiser;
  m37.to = {user};
  m37.subject = "Book club: October pick";
  m37.body =
      fmt::format("October's book club pick is a short mystery novel. We meet on the 28th.\n\n{}",
                  first(kLunchOrganiser));
  when(m37, 4, 19, 0);
  m37.read = true;
  m37.categories = {"Green category"};

  auto& m38 = m[38];
  m38.from = kItSupport;
  m38.to = {user};
  m38.subject = "Scheduled maintenance this weekend";
  m38.body =
      "Email may be unavailable for up to an hour on Saturday night during scheduled maintenance.";
  when(m38, 2, 10, 0);
  m38.read = true;
  m38.importance = "low";

  auto& m39 = m[39];
  m39.from = kFacilitiesLead;
  m39.to = {user};
  m39.subject = "Re: Desk move on the 20th";
  m39.body = fmt::format("Update: the move is now on the 21st.\n\n{}", first(kFacilitiesLead));
  when(m39, 13, 15, 0);
  m39.read = true;
  m39.answers = 15;
  m39.flag = kCompleted;
  return m;
}

std::vector<model::Appointment> sample_appointments(int64_t today) {
  std::vector<model::Appointment> out(5);
  model::Appointment& standup = out[0];
  standup.uid = user_uid("sample-standup");
  standup.subject = "Team stand-up";
  standup.location = "Room 2B";
  standup.start = at(today, 0, 9, 0);
  standup.end = at(today, 0, 9, 15);
  standup.show_as = model::ShowAs::Busy;
  standup.reminder_min = 5;
  standup.is_meeting = true;
  standup.organizer = mailbox_of(kUser);
  standup.attendees = {required(kProjectManager), required(kDataAnalyst),
                       required(kSoftwareEngineer)};
  standup.recurrence = model::Recurrence{"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", {}};

  model::Appointment& kickoff = out[1];
  kickoff.uid = user_uid("sample-kickoff");
  kickoff.subject = "Website refresh kickoff";
  kickoff.location = "Small meeting room";
  kickoff.start = at(today, 4, 10, 0);
  kickoff.end = at(today, 4, 11, 0);
  kickoff.show_as = model::ShowAs::Busy;
  kickoff.reminder_min = 15;
  kickoff.is_meeting = true;
  kickoff.organizer = mailbox_of(kProjectManager);
  kickoff.attendees = {required(kUser), required(kDataAnalyst)};
  kickoff.categories = {"Blue category"};
  kickoff.body = "Agenda: goals, timeline, roles.";

  model::Appointment& lunch = out[2];
  lunch.uid = user_uid("sample-lunch");
  lunch.subject = fmt::format("Lunch with {}", kLunchOrganiser.first_name);
  lunch.location = "Noodle place";
  lunch.start = at(today, 0, 12, 0);
  lunch.end = at(today, 0, 13, 0);
  lunch.show_as = model::ShowAs::Tentative;
  lunch.reminder_min = 15;

  model::Appointment& dentist = out[3];
  dentist.uid = user_uid("sample-dentist");
  dentist.subject = "Dentist";
  dentist.start = at(today, 6, 8, 30);
  dentist.end = at(today, 6, 9, 30);
  dentist.show_as = model::ShowAs::OutOfOffice;
  dentist.reminder_min = 60;
  dentist.is_private = true;

  model::Appointment& holiday = out[4];
  holiday.uid = user_uid("sample-holiday");
  holiday.subject = "Company holiday";
  holiday.start = at(today, 10, 0, 0);
  holiday.end = at(today, 11, 0, 0);
  holiday.show_as = model::ShowAs::Free;
  holiday.all_day = true;
  return out;
}

std::vector<model::Contact> sample_contacts() {
  struct Row {
    const SamplePerson* person;
    std::string_view job_title;
    std::string_view company;
    std::string_view phone;
  };
  const Row rows[] = {
      {&kProjectManager, "Project Manager", kCompany1, "+1 555 0101"},
      {&kDataAnalyst, "Data Analyst", kCompany2, "+1 555 0102"},
      {&kFacilitiesLead, "Facilities Lead", kCompany1, "+1 555 0103"},
      {&kSoftwareEngineer, "Software Engineer", kCompany3, "+1 555 0104"},
      {&kPayrollSpecialist, "Payroll Specialist", kCompany2, "+1 555 0105"},
      {&kDesigner, "Designer", kCompany2, "+1 555 0106"},
  };
  std::vector<model::Contact> out;
  for (const Row& row : rows) {
    model::Contact c;
    c.first_name = row.person->first_name;
    c.last_name = row.person->last_name;
    c.file_as = fmt::format("{}, {}", row.person->last_name, row.person->first_name);
    c.company = row.company;
    c.job_title = row.job_title;
    c.emails = {std::string(row.person->address)};
    c.phones = {{"Business", std::string(row.phone)}};
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<model::Task> sample_tasks(int64_t today) {
  std::vector<model::Task> out(3);
  model::Task& report = out[0];
  report.subject = "Review quarterly report";
  report.start = at(today, 0, 0, 0);
  report.due = at(today, 3, 0, 0);
  report.status = model::TaskStatus::InProgress;
  report.priority = model::Importance::High;
  report.percent_complete = 25;

  model::Task& room = out[1];
  room.subject = "Book meeting room for kickoff";
  room.due = at(today, -8, 0, 0);
  room.completed = at(today, -9, 0, 0);
  room.status = model::TaskStatus::Completed;
  room.percent_complete = 100;

  model::Task& forms = out[2];
  forms.subject = "Submit benefits forms";
  forms.due = at(today, 14, 0, 0);
  forms.status = model::TaskStatus::NotStarted;
  return out;
}

std::vector<model::Note> sample_notes(int64_t today) {
  std::vector<model::Note> out(2);
  out[0].text =
      fmt::format("Wi-Fi for guests\nNetwork: {}\nAsk reception for today's code.", kGuestNetwork);
  out[0].color = model::NoteColor::Yellow;
  out[0].created = out[0].modified = at(today, -20, 10, 0);
  out[1].text = "Retro ideas\n- fewer meetings\n- shared glossary";
  out[1].color = model::NoteColor::Blue;
  out[1].created = out[1].modified = at(today, -3, 10, 0);
  return out;
}

}  // namespace qm::engine::sample
