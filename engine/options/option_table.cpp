#include "engine/options/option_table.h"

#include <iterator>
#include <utility>

namespace qm::engine {

namespace {

// Choice lists, each shared by the rows that offer the same choices.
constexpr OptionChoice kGeneralMultipleDisplays[] = {
    {"appearance", "Optimize for best appearance"},
    {"compatibility", "Optimize for compatibility"},
};
constexpr OptionChoice kGeneralScreenTips[] = {
    {"descriptions", "Show feature descriptions in ScreenTips"},
    {"noDescriptions", "Don't show feature descriptions in ScreenTips"},
    {"none", "Don't show ScreenTips"},
};
constexpr OptionChoice kGeneralBackground[] = {
    {"none", "No Background"},
    {"circles", "Circles and Stripes"},
    {"geometry", "Geometry"},
};
constexpr OptionChoice kGeneralTheme[] = {
    {"light", "Light"},
    {"dark", "Dark"},
    {"system", "Use system setting"},
};
constexpr OptionChoice kGeneralStartup[] = {
    {"ask", "Ask me if I want to reopen previous items"},
    {"always", "Always reopen previous items"},
    {"never", "Never reopen previous items"},
};
constexpr OptionChoice kGeneralCloudAttach[] = {
    {"ask", "Ask me how I want to attach them every time"},
    {"link", "Always share them as links"},
    {"copy", "Always attach them as copies"},
};
constexpr OptionChoice kMailComposeDefaultFormat[] = {
    {"html", "HTML"},
    {"rich", "Rich Text"},
    {"plain", "Plain Text"},
};
constexpr OptionChoice kMailReplyReplyText[] = {
    {"include", "Include original message text"},
    {"none", "Do not include original message"},
    {"attach", "Attach original message"},
    {"indent", "Include and indent original message text"},
    {"prefix", "Prefix each line of the original message"},
};
constexpr OptionChoice kMailReplyForwardText[] = {
    {"include", "Include original message text"},
    {"attach", "Attach original message"},
    {"indent", "Include and indent original message text"},
    {"prefix", "Prefix each line of the original message"},
};
constexpr OptionChoice kMailSaveFolder[] = {
    {"drafts", "Drafts"},
    {"inbox", "Inbox"},
    {"sentItems", "Sent Items"},
    {"outbox", "Outbox"},
};
constexpr OptionChoice kMailSendDefaultImportance[] = {
    {"low", "Low"},
    {"normal", "Normal"},
    {"high", "High"},
};
constexpr OptionChoice kMailSendDefaultSensitivity[] = {
    {"normal", "Normal"},
    {"personal", "Personal"},
    {"private", "Private"},
    {"confidential", "Confidential"},
};
constexpr OptionChoice kMailTrackingReadReceiptResponse[] = {
    {"always", "Always send a read receipt"},
    {"never", "Never send a read receipt"},
    {"ask", "Ask each time whether to send a read receipt"},
};
constexpr OptionChoice kMailFormatRichTextToInternet[] = {
    {"html", "Convert to HTML format"},
    {"plain", "Convert to Plain Text format"},
    {"rich", "Send using Rich Text format"},
};
constexpr OptionChoice kMailOtherAfterMoveOrDelete[] = {
    {"returnToFolder", "return to the current folder"},
    {"openPrevious", "open the previous item"},
    {"openNext", "open the next item"},
};
constexpr OptionChoice kPasteChoices[] = {
    {"keepSource", "Keep Source Formatting"},
    {"merge", "Merge Formatting"},
    {"textOnly", "Keep Text Only"},
};
constexpr OptionChoice kWeekdays[] = {
    {"sun", "Sunday"},   {"mon", "Monday"}, {"tue", "Tuesday"},  {"wed", "Wednesday"},
    {"thu", "Thursday"}, {"fri", "Friday"}, {"sat", "Saturday"},
};
constexpr OptionChoice kCalendarFirstWeekOfYear[] = {
    {"jan1", "Starts on Jan 1"},
    {"first4", "First 4-day week"},
    {"firstFull", "First full week"},
};
constexpr OptionChoice kCalendarProposeResponse[] = {
    {"tentative", "Tentative"},
    {"accept", "Accept"},
    {"decline", "Decline"},
};
constexpr OptionChoice kGroupsAttach[] = {
    {"ask", "Ask me how I want to attach them every time"},
    {"upload", "Always upload to the group's files"},
    {"copy", "Always attach them as copies"},
};
constexpr OptionChoice kPeopleFullNameOrder[] = {
    {"firstMiddleLast", "First (Middle) Last"},
    {"lastFirst", "Last First"},
    {"firstLast1Last2", "First Last1 Last2"},
};
constexpr OptionChoice kPeopleFileAs[] = {
    {"lastFirst", "Last, First"},
    {"firstLast", "First Last"},
    {"company", "Company"},
    {"lastFirstCompany", "Last, First (Company)"},
    {"companyLastFirst", "Company (Last, First)"},
};
constexpr OptionChoice kPeopleAdditionalIndexLanguage[] = {
    {"arabic", "Arabic"}, {"cyrillic", "Cyrillic"}, {"greek", "Greek"},
    {"hebrew", "Hebrew"}, {"thai", "Thai"},         {"vietnamese", "Vietnamese"},
};
constexpr OptionChoice kTasksQuickClickFlag[] = {
    {"today", "Today"},        {"tomorrow", "Tomorrow"}, {"thisWeek", "This Week"},
    {"nextWeek", "Next Week"}, {"noDate", "No Date"},    {"complete", "Mark Complete"},
};
constexpr OptionChoice kSearchScope[] = {
    {"currentFolder", "Current folder"},   {"subfolders", "Current folder and its subfolders"},
    {"currentMailbox", "Current mailbox"}, {"allMailboxes", "All mailboxes"},
    {"allItems", "All Quillmere items"},
};
constexpr OptionChoice kLanguageDisplay[] = {
    {"en-US", "English (United States)"},
};
constexpr OptionChoice kLanguageAuthoring[] = {
    {"en-US", "English (United States)"},
    {"en-CA", "English (Canada)"},
    {"en-GB", "English (United Kingdom)"},
    {"fr-CA", "French (Canada)"},
    {"fr-FR", "French (France)"},
    {"es-ES", "Spanish"},
    {"de-DE", "German"},
};
constexpr OptionChoice kLanguageTranslate[] = {
    {"always", "Always translate"},
    {"ask", "Ask me before translating"},
    {"never", "Never translate"},
};
constexpr OptionChoice kLanguageTranslateTo[] = {
    {"en", "English"},
    {"fr", "French"},
    {"es", "Spanish"},
    {"de", "German"},
};
constexpr OptionChoice kAccessibilityWarnings[] = {
    {"whileWorking", "Show me accessibility warnings while I work"},
    {"when", "Show me accessibility warnings when"},
    {"checkerOnly", "Show me accessibility warnings only when I open the accessibility checker"},
};
constexpr OptionChoice kAccessibilitySoundScheme[] = {
    {"modern", "Modern"},
    {"classic", "Classic"},
};
constexpr OptionChoice kAdvancedAutoArchiveAction[] = {
    {"move", "Move old items to the archive folder"},
    {"delete", "Permanently delete old items"},
};
constexpr OptionChoice kAdvancedOpenOfficeFiles[] = {
    {"browser", "Browser"},
    {"desktop", "Desktop app"},
};
constexpr OptionChoice kAdvancedOpenLinksIn[] = {
    {"default", "Default browser"},
};
constexpr OptionChoice kEncodingChoices[] = {
    {"utf-8", "Unicode (UTF-8)"},
    {"iso-8859-1", "Western European (ISO)"},
    {"windows-1252", "Western European (Windows)"},
};
constexpr OptionChoice kQatPosition[] = {
    {"above", "Above Ribbon"},
    {"below", "Below Ribbon"},
};

constexpr std::string_view kWorkWeek[] = {"mon", "tue", "wed", "thu", "fri"};

constexpr OptionKind boolean(bool value) {
  return BoolOption{value};
}
constexpr OptionKind integer(int64_t value, int64_t min, int64_t max) {
  return IntOption{value, min, max};
}
constexpr OptionKind choice(std::string_view value, std::span<const OptionChoice> choices) {
  return ChoiceOption{value, choices};
}
constexpr OptionKind text(uint32_t max_chars, std::string_view value) {
  return TextOption{max_chars, value};
}
constexpr OptionKind time_of_day(std::string_view value) {
  return TimeOption{value};
}
constexpr OptionKind time_range(std::string_view value) {
  return TimeRangeOption{value};
}
constexpr OptionKind days(std::span<const std::string_view> value) {
  return DaysOption{value};
}
constexpr OptionKind list(uint32_t max_entries) {
  return ListOption{max_entries};
}
constexpr OptionKind object(uint64_t max_bytes) {
  return ObjectOption{max_bytes};
}

constexpr bool kViewHeld = true;

// Collects rows page by page and group by group, as the table is laid out.
class TableBuilder {
 public:
  void page(std::string_view page) { page_ = page; }
  void group(std::string_view group) { group_ = group; }
  void add(std::string_view key, std::string_view label, OptionKind kind, OptionEffect effect,
           bool view_held = false) {
    rows.push_back(OptionRow{key, page_, group_, label, kind, effect, view_held});
  }

  std::vector<OptionRow> rows;

 private:
  std::string_view page_;
  std::string_view group_;
};

std::vector<OptionRow> build_table() {
  using enum OptionEffect;
  TableBuilder t;
  t.rows.reserve(231);
  t.page("general");
  t.group("Cloud storage options");
  t.add("general.cloudSettings", "Store my Quillmere settings in the cloud", boolean(false),
        NotApplicable);
  t.group("User Interface options");
  t.add("general.multipleDisplays",
        "When using multiple displays:", choice("appearance", kGeneralMultipleDisplays), Stored);
  t.add("general.miniToolbar", "Show Mini Toolbar on selection", boolean(true), Exposed);
  t.add("general.livePreview", "Enable Live Preview", boolean(true), Stored);
  t.add("general.screenTips", "ScreenTip style:", choice("descriptions", kGeneralScreenTips),
        Exposed);
  t.group("Personalize your copy of Quillmere");
  t.add("general.userName", "User name:", text(128, ""), Applied);
  t.add("general.initials", "Initials:", text(16, ""), Exposed);
  t.add("general.alwaysUseValues", "Always use these values regardless of sign in", boolean(false),
        NotApplicable);
  t.add("general.background", "Background:", choice("none", kGeneralBackground), Stored);
  t.add("general.theme", "Theme:", choice("light", kGeneralTheme), Applied);
  t.add("general.keepMessageBackground", "Never change the message background color",
        boolean(false), Applied);
  t.group("Start up options");
  t.add("general.startup", "When Quillmere opens:", choice("ask", kGeneralStartup), Stored);
  t.group("Attachment options");
  t.add("general.cloudAttach",
        "For files I choose from cloud storage:", choice("copy", kGeneralCloudAttach),
        NotApplicable);
  t.group("Professional network");
  t.add("general.professionalNetwork", "Show information from professional networks",
        boolean(false), NotApplicable);
  t.page("mail");
  t.group("Compose messages");
  t.add("mail.compose.defaultFormat",
        "Compose messages in this format:", choice("html", kMailComposeDefaultFormat), Applied);
  t.add("mail.compose.spellBeforeSend", "Always check spelling before sending", boolean(false),
        Applied);
  t.add("mail.compose.ignoreOriginal", "Ignore original message text in reply or forward",
        boolean(true), Applied);
  t.add("mail.compose.showBcc", "Always show the Bcc box", boolean(false), Applied);
  t.add("mail.compose.showFrom", "Always show the From box", boolean(false), Applied);
  t.group("Message arrival");
  t.add("mail.arrival.playSound", "Play a sound", boolean(true), Exposed);
  t.add("mail.arrival.changePointer", "Briefly change the mouse pointer", boolean(false), Stored);
  t.add("mail.arrival.envelope", "Show an envelope icon in the taskbar", boolean(true), Stored);
  t.add("mail.arrival.desktopAlert", "Display a Desktop Alert", boolean(true), Exposed);
  t.add("mail.arrival.rightsProtectedPreview", "Enable preview for Rights Protected messages",
        boolean(false), NotApplicable);
  t.group("Conversation Clean Up");
  t.add("mail.cleanup.folder",
        "Cleaned-up items will go to this folder (empty = Deleted Items):", text(512, ""), Applied);
  t.add("mail.cleanup.recreateHierarchy",
        "When cleaning sub-folders, recreate the folder hierarchy in the destination folder",
        boolean(false), Applied);
  t.add("mail.cleanup.keepUnread", "Don't move unread messages", boolean(false), Applied);
  t.add("mail.cleanup.keepCategorized", "Don't move categorized messages", boolean(true), Applied);
  t.add("mail.cleanup.keepFlagged", "Don't move flagged messages", boolean(true), Applied);
  t.add("mail.cleanup.keepSigned", "Don't move digitally-signed messages", boolean(true), Applied);
  t.add("mail.cleanup.keepOriginal", "When a reply modifies a message, don't move the original",
        boolean(true), Exposed);
  t.group("Replies and forwards");
  t.add("mail.reply.suggestedReplies", "Show suggested replies", boolean(false), NotApplicable);
  t.add("mail.reply.newWindow", "Open replies and forwards in a new window", boolean(false),
        Applied);
  t.add("mail.reply.closeOriginal", "Close original message window when replying or forwarding",
        boolean(false), Applied);
  t.add("mail.reply.prefaceComments", "Preface comments with my name", boolean(false), Applied);
  t.add("mail.reply.prefaceName", "Name used to preface comments:", text(128, ""), Applied);
  t.add("mail.reply.replyText",
        "When replying to a message:", choice("include", kMailReplyReplyText), Applied);
  t.add("mail.reply.forwardText",
        "When forwarding a message:", choice("include", kMailReplyForwardText), Applied);
  t.add("mail.reply.plainPrefix", "Preface each line in a plain-text message with:", text(8, "> "),
        Applied);
  t.group("Save messages");
  t.add("mail.save.autoSave", "Automatically save items that have not been sent", boolean(true),
        Applied);
  t.add("mail.save.autoSaveMinutes", "Minutes between saves:", integer(3, 1, 99), Applied);
  t.add("mail.save.folder", "Save to this folder:", choice("drafts", kMailSaveFolder), Applied);
  t.add("mail.save.replyInSameFolder",
        "When replying to a message that is not in the Inbox, save the reply in the same folder",
        boolean(false), Applied);
  t.add("mail.save.forwarded", "Save forwarded messages", boolean(true), Applied);
  t.add("mail.save.sentCopies", "Save copies of messages in the Sent Items folder", boolean(true),
        Applied);
  t.add("mail.save.unicode", "Use Unicode format", boolean(true), Stored);
  t.group("Send messages");
  t.add("mail.send.defaultImportance",
        "Default Importance level:", choice("normal", kMailSendDefaultImportance), Applied);
  t.add("mail.send.defaultSensitivity",
        "Default Sensitivity level:", choice("normal", kMailSendDefaultSensitivity), Applied);
  t.add("mail.send.expire", "Mark messages as expired after a number of days", boolean(false),
        Applied);
  t.add("mail.send.expireDays", "Days before messages expire:", integer(0, 0, 999), Applied);
  t.add("mail.send.alwaysDefaultAccount",
        "Always use the default account when composing new messages", boolean(false), Applied);
  t.add("mail.send.commasSeparate", "Commas can be used to separate multiple message recipients",
        boolean(false), Applied);
  t.add("mail.send.autoNameCheck", "Automatic name checking", boolean(true), Applied);
  t.add("mail.send.deleteMeetingRequests",
        "Delete meeting requests and notifications from Inbox after responding", boolean(true),
        Exposed);
  t.add("mail.send.ctrlEnterSends", "CTRL + ENTER sends a message", boolean(true), Applied);
  t.add("mail.autoComplete", "Use Auto-Complete List to suggest names in the To, Cc and Bcc lines",
        boolean(true), Applied);
  t.add("mail.send.attachmentReminder",
        "Warn me when I send a message that may be missing an attachment", boolean(true), Applied);
  t.add("mail.send.mentions", "Suggest names to mention when I use the @ symbol in a message",
        boolean(true), Stored);
  t.group("Tracking");
  t.add("mail.tracking.requestDelivery", "Request a delivery receipt for all messages sent",
        boolean(false), Applied);
  t.add("mail.tracking.requestRead", "Request a read receipt for all messages sent", boolean(false),
        Applied);
  t.add("mail.tracking.readReceiptResponse",
        "For any message received that includes a read receipt request:",
        choice("ask", kMailTrackingReadReceiptResponse), Applied);
  t.add("mail.tracking.autoProcessMeetings",
        "Automatically process meeting requests and responses to meeting requests and polls",
        boolean(true), Applied);
  t.add("mail.tracking.updateSentItem",
        "Automatically update original sent item with receipt information", boolean(true), Applied);
  t.add("mail.tracking.deleteWithoutComments",
        "Update tracking information, and then delete responses that don't contain comments",
        boolean(false), Applied);
  t.add("mail.tracking.moveReceipts",
        "After updating tracking information, move receipt to a folder", boolean(false), Applied);
  t.add("mail.tracking.moveReceiptsTo", "Move receipts to:", text(512, "Deleted Items"), Applied);
  t.group("Message format");
  t.add("mail.format.css", "Use Cascading Style Sheets (CSS) for appearance of messages",
        boolean(true), Stored);
  t.add("mail.format.reduceSize",
        "Reduce message size by removing format information not necessary to display the message",
        boolean(true), Stored);
  t.add("mail.format.uuencode",
        "Encode attachments in UUENCODE format when sending plain-text messages", boolean(false),
        Applied);
  t.add("mail.format.wrapAt", "Automatically wrap text at character:", integer(76, 30, 132),
        Applied);
  t.add("mail.format.removeExtraLineBreaks", "Remove extra line breaks in plain text messages",
        boolean(true), Exposed);
  t.add("mail.format.richTextToInternet",
        "When sending messages in Rich Text format to Internet recipients:",
        choice("html", kMailFormatRichTextToInternet), Applied);
  t.group("Other");
  t.add("mail.other.pasteOptions",
        "Show Paste Options button when content is pasted into a message", boolean(true), Applied);
  t.add("mail.other.nextPreviousLinks",
        "Show Next and Previous links in the message headers when reading messages", boolean(true),
        Stored);
  t.add("mail.other.noAutoExpandConversations",
        "Don't automatically expand conversations when using the keyboard to change messages",
        boolean(false), Exposed);
  t.add("mail.other.afterMoveOrDelete", "After moving or deleting an open item:",
        choice("returnToFolder", kMailOtherAfterMoveOrDelete), Applied);
  t.add("mail.other.markReadOnDelete", "Mark messages as read when deleted", boolean(false),
        Applied);
  t.add("mail.other.highlightFlagged", "Highlight flagged items in the message list", boolean(true),
        Exposed);
  t.group("Editor Options › Proofing");
  t.add("mail.editor.spellAsYouType", "Check spelling as you type", boolean(true), Exposed);
  t.add("mail.editor.grammarAsYouType", "Mark grammar errors as you type", boolean(true), Exposed);
  t.add("mail.editor.ignoreUppercase", "Ignore words in UPPERCASE", boolean(true), Exposed);
  t.add("mail.editor.ignoreNumbers", "Ignore words that contain numbers", boolean(true), Exposed);
  t.add("mail.editor.ignoreInternet", "Ignore Internet and file addresses", boolean(true), Exposed);
  t.add("mail.editor.flagRepeated", "Flag repeated words", boolean(true), Exposed);
  t.add("mail.editor.mainDictionaryOnly", "Suggest from main dictionary only", boolean(false),
        Exposed);
  t.group("Editor Options › Cut, copy, and paste");
  t.add("mail.editor.pasteWithinMessage",
        "Pasting within the same message:", choice("keepSource", kPasteChoices), Exposed);
  t.add("mail.editor.pasteBetweenMessages",
        "Pasting between messages:", choice("keepSource", kPasteChoices), Exposed);
  t.add("mail.editor.pasteFromOtherPrograms",
        "Pasting from other programs:", choice("keepSource", kPasteChoices), Applied);
  t.page("readingPane");
  t.group("Reading Pane options");
  t.add("mail.readingPane.markReadWhenViewed", "Mark items as read when viewed in the Reading Pane",
        boolean(false), Applied);
  t.add("mail.readingPane.markReadAfterSeconds", "Seconds before marking item as read",
        integer(5, 0, 999), Applied);
  t.add("mail.readingPane.markReadOnSelectionChange", "Mark item as read when selection changes",
        boolean(true), Applied);
  t.add("mail.readingPane.spaceBarReading", "Single key reading using space bar", boolean(true),
        Applied);
  t.add("mail.readingPane.portraitFullScreen",
        "Turn on automatic full-screen reading in portrait orientation", boolean(false), Stored);
  t.add("mail.readingPane.alwaysPreview", "Always preview messages", boolean(true), Stored);
  t.page("stationery");
  t.group("New mail messages");
  t.add("mail.compose.fontFamily", "Font for new messages (empty = default):", text(128, ""),
        Applied);
  t.add("mail.compose.fontSizePt",
        "Font size for new messages in points (0 = default):", integer(0, 0, 72), Applied);
  t.page("calendar");
  t.group("Work time");
  t.add("calendar.workHours", "Work hours (start-end):", time_range("08:00-17:00"), Applied);
  t.add("calendar.workWeek", "Work week:", days(kWorkWeek), Applied);
  t.add("calendar.firstDayOfWeek", "First day of week:", choice("sun", kWeekdays), Applied);
  t.add("calendar.firstWeekOfYear", "First week of year:", choice("jan1", kCalendarFirstWeekOfYear),
        Applied);
  t.group("Calendar options");
  t.add("calendar.onlineMeetings", "Add online meeting to all meetings", boolean(false),
        NotApplicable);
  t.add("calendar.defaultDuration",
        "Default duration for new appointments and meetings (minutes):", integer(30, 5, 1440),
        Applied);
  t.add("calendar.shorten", "Shorten appointments and meetings", boolean(false), Applied);
  t.add("calendar.shortenUnderHour",
        "Shorten meetings under an hour by (minutes):", integer(5, 0, 30), Applied);
  t.add("calendar.shortenHourOrLonger",
        "Shorten meetings of an hour or longer by (minutes):", integer(10, 0, 60), Applied);
  t.add("calendar.defaultReminders", "Default reminders", boolean(true), Applied);
  t.add("calendar.reminderMinutes",
        "Default reminder (minutes before start):", integer(15, 0, 20160), Applied);
  t.add("calendar.allowProposeNewTime", "Allow attendees to propose new times for meetings",
        boolean(true), Applied);
  t.add("calendar.proposeResponse", "Use this response when proposing a new meeting time:",
        choice("tentative", kCalendarProposeResponse), Applied);
  t.add("calendar.alternateCalendar", "Enable an alternate calendar", boolean(false), Stored);
  t.add("calendar.iCalendarOutside",
        "When sending meeting requests outside of your organization, use the iCalendar format",
        boolean(true), Stored);
  t.add("calendar.bellIcon",
        "Show bell icon on the calendar for appointments and meetings with reminders",
        boolean(false), Applied);
  t.group("Display options");
  t.add("calendar.defaultColor",
        "Default calendar color (#rrggbb, empty = automatic):", text(16, ""), Applied);
  t.add("calendar.useColorOnAll", "Use this color on all calendars", boolean(false), Applied);
  t.add("calendar.weekNumbers", "Show week numbers in the month view and in the Date Navigator",
        boolean(false), Applied);
  t.add("calendar.scheduleShowFree", "When in Schedule View, show free appointments",
        boolean(false), Applied);
  t.add("calendar.autoScheduleView",
        "Automatically switch from vertical layout to schedule view when many calendars are shown",
        boolean(true), Applied);
  t.add("calendar.autoScheduleViewAt",
        "Switch to schedule view at this many calendars:", integer(5, 2, 30), Applied);
  t.add("calendar.autoVerticalLayout",
        "Automatically switch from schedule view to vertical layout when few calendars are shown",
        boolean(true), Applied);
  t.add("calendar.autoVerticalLayoutAt",
        "Switch to vertical layout at this many calendars:", integer(1, 1, 29), Applied);
  t.group("Time zones");
  t.add("calendar.timeZoneLabel", "Label:", text(64, ""), Applied);
  t.add("calendar.timeZone", "Time zone:", integer(0, -720, 840), Applied);
  t.add("calendar.secondTimeZone", "Show a second time zone", boolean(false), Applied);
  t.add("calendar.secondTimeZoneLabel", "Second time zone label:", text(64, ""), Applied);
  t.add("calendar.secondTimeZoneOffset", "Second time zone:", integer(0, -720, 840), Applied);
  t.add("calendar.thirdTimeZone", "Show a third time zone", boolean(false), Exposed);
  t.add("calendar.thirdTimeZoneLabel", "Third time zone label:", text(64, ""), Exposed);
  t.add("calendar.thirdTimeZoneOffset", "Third time zone:", integer(0, -720, 840), Exposed);
  t.group("Scheduling assistant");
  t.add("calendar.screenTipDetails", "Show calendar details in ScreenTip", boolean(true), Exposed);
  t.add("calendar.gridDetails", "Show calendar details in the scheduling grid", boolean(true),
        Exposed);
  t.group("Automatic accept or decline");
  t.add("calendar.autoAccept", "Automatically accept meeting requests and remove canceled meetings",
        boolean(false), Applied);
  t.add("calendar.declineConflicts",
        "Automatically decline meeting requests that conflict with an existing appointment or "
        "meeting",
        boolean(false), Applied);
  t.add("calendar.declineRecurring", "Automatically decline recurring meeting requests",
        boolean(false), Applied);
  t.group("Meeting Insights");
  t.add("calendar.meetingInsights", "Show Meeting Insights", boolean(false), NotApplicable);
  t.page("groups");
  t.group("User Interface options");
  t.add("groups.headerInGroupSpace", "Show the group header in the group space", boolean(true),
        NotApplicable);
  t.add("groups.headerInInbox", "Show the group header in the Inbox", boolean(true), NotApplicable);
  t.group("Notifications");
  t.add("groups.alertLikes", "Someone Likes my messages", boolean(true), NotApplicable);
  t.group("Attachment options");
  t.add("groups.attach", "For files I choose from my computer:", choice("copy", kGroupsAttach),
        NotApplicable);
  t.page("people");
  t.group("Names and filing");
  t.add("people.fullNameOrder",
        "Default \"Full Name\" order:", choice("firstMiddleLast", kPeopleFullNameOrder), Applied);
  t.add("people.fileAs", "Default \"File As\" order:", choice("lastFirst", kPeopleFileAs), Applied);
  t.add("people.checkDuplicates", "Check for duplicates when saving new contacts", boolean(true),
        Applied);
  t.group("Contacts index");
  t.add("people.additionalIndex", "Show an additional index", boolean(false), Exposed);
  t.add("people.additionalIndexLanguage",
        "Additional contact index:", choice("arabic", kPeopleAdditionalIndexLanguage), Exposed);
  t.group("Online status and photographs");
  t.add("people.onlineStatus", "Display online status next to name", boolean(true), NotApplicable);
  t.add("people.photos", "Show user photographs when available", boolean(true), Exposed);
  t.add("people.namesOnlyInPeek", "Show only names in the People peek", boolean(false), Exposed);
  t.page("tasks");
  t.group("Task options");
  t.add("tasks.openInToDo", "Open my tasks in an external task list app", boolean(false),
        NotApplicable);
  t.add("tasks.remindersOnDueDates", "Set reminders on tasks with due dates", boolean(false),
        Applied);
  t.add("tasks.reminderTime", "Default reminder time:", time_of_day("08:00"), Applied);
  t.add("tasks.keepCopies",
        "Keep my task list updated with copies of tasks I assign to other people", boolean(true),
        Applied);
  t.add("tasks.statusReport", "Send status report when I complete an assigned task", boolean(true),
        Applied);
  t.add("tasks.overdueColor", "Overdue task color (#rrggbb):", text(16, "#c00000"), Applied);
  t.add("tasks.completedColor", "Completed task color (#rrggbb):", text(16, "#808080"), Applied);
  t.add("tasks.quickClickFlag", "Quick Click flag:", choice("today", kTasksQuickClickFlag),
        Applied);
  t.group("Work hours");
  t.add("tasks.hoursPerDay", "Task working hours per day:", integer(8, 1, 24), Exposed);
  t.add("tasks.hoursPerWeek", "Task working hours per week:", integer(40, 1, 168), Exposed);
  t.page("search");
  t.group("Results");
  t.add("search.scope", "Include results only from:", choice("currentFolder", kSearchScope),
        Applied);
  t.add("search.includeDeleted",
        "Include messages from the Deleted Items folder in each data file when searching in All "
        "Items",
        boolean(false), Applied);
  t.add("search.highlight", "Highlight search terms in the results", boolean(true), Applied);
  t.add("search.highlightColor", "Highlight color (#rrggbb, empty = theme):", text(16, ""),
        Exposed);
  t.add("search.notifyIncomplete",
        "Notify me when results might be limited because search indexing is not complete",
        boolean(true), Stored);
  t.add("search.relevance", "Show most relevant search results on top", boolean(true), Exposed);
  t.page("language");
  t.group("Display language");
  t.add("language.display", "Display language:", choice("en-US", kLanguageDisplay), Stored);
  t.group("Authoring languages and proofing");
  t.add("language.authoring", "Preferred authoring language:", choice("en-US", kLanguageAuthoring),
        Applied);
  t.add("language.cloudAuthoring", "Store my authoring languages in the cloud", boolean(false),
        NotApplicable);
  t.group("Translation");
  t.add("language.translate", "Choose how to handle messages received in other languages:",
        choice("ask", kLanguageTranslate), Exposed);
  t.add("language.translateTo", "Translate messages into:", choice("en", kLanguageTranslateTo),
        Exposed);
  t.page("accessibility");
  t.group("Accessibility checker options");
  t.add("accessibility.warnings", "Accessibility warnings:", choice("when", kAccessibilityWarnings),
        Exposed);
  t.add("accessibility.warnPrefersAccessible", "At least one recipient prefers accessible content",
        boolean(true), Exposed);
  t.add("accessibility.warnDarkBackground", "Using a dark background to compose a message",
        boolean(true), Exposed);
  t.add("accessibility.warnLargeAudience", "Composing a message to a large audience", boolean(true),
        Exposed);
  t.add("accessibility.warnOutsideOrganization",
        "At least one recipient is outside my organization", boolean(true), Exposed);
  t.add("accessibility.warnHighImportance", "Composing a message with high importance",
        boolean(true), Exposed);
  t.group("Feedback options");
  t.add("accessibility.sound", "Provide feedback with sound", boolean(false), Stored);
  t.add("accessibility.soundScheme", "Sound Scheme:", choice("modern", kAccessibilitySoundScheme),
        Stored);
  t.group("Application display options");
  t.add("accessibility.readAloud", "Show Read Aloud", boolean(true), Stored);
  t.group("Automatic Alt Text");
  t.add("accessibility.autoAltText", "Automatically generate alt text for me", boolean(false),
        Stored);
  t.page("advanced");
  t.group("Quillmere panes");
  t.add("advanced.showApps", "Show Apps in Quillmere", boolean(true), NotApplicable);
  t.add("view.favorites", "Show Favorites in the folder pane", boolean(true), Applied, kViewHeld);
  t.add("view.statusBar", "Show the status bar", boolean(true), Applied, kViewHeld);
  t.group("Start and exit");
  t.add("advanced.startFolder", "Start Quillmere in this folder (empty = Inbox):", text(512, ""),
        Applied);
  t.add("advanced.emptyDeletedOnExit", "Empty Deleted Items folders when exiting Quillmere",
        boolean(false), Applied);
  t.group("AutoArchive");
  t.add("advanced.autoArchive.run", "Run AutoArchive every number of days", boolean(false),
        Exposed);
  t.add("advanced.autoArchive.everyDays", "Days between AutoArchive runs:", integer(14, 1, 60),
        Exposed);
  t.add("advanced.autoArchive.prompt", "Prompt before AutoArchive runs", boolean(false), Exposed);
  t.add("advanced.autoArchive.deleteExpired", "Delete expired items (email folders only)",
        boolean(false), Exposed);
  t.add("advanced.autoArchive.olderThanMonths",
        "Clean out items older than (months):", integer(6, 1, 60), Exposed);
  t.add("advanced.autoArchive.action",
        "When cleaning out old items:", choice("move", kAdvancedAutoArchiveAction), Exposed);
  t.add("advanced.autoArchive.folder",
        "Move old items to this folder (empty = Archive):", text(512, ""), Exposed);
  t.group("File and browser preferences");
  t.add("advanced.openOfficeFiles",
        "Open documents attached to messages using:", choice("desktop", kAdvancedOpenOfficeFiles),
        NotApplicable);
  t.add("advanced.openLinksIn",
        "Open hyperlinks from Quillmere in:", choice("default", kAdvancedOpenLinksIn), Stored);
  t.group("Reminders");
  t.add("advanced.showReminders", "Show reminders", boolean(true), Exposed);
  t.add("advanced.reminderSound", "Play reminder sound", boolean(true), Exposed);
  t.add("advanced.reminderSoundFile", "Reminder sound file:", text(512, "reminder.wav"), Exposed);
  t.add("advanced.remindersOnTop", "Show reminders on top of other windows", boolean(false),
        Exposed);
  t.add("advanced.dismissPastReminders", "Automatically dismiss reminders for past calendar events",
        boolean(false), Exposed);
  t.group("RSS Feeds");
  t.add("advanced.rssUpdatedAsNew", "Any RSS Feed item that is updated appears as new",
        boolean(false), Stored);
  t.add("advanced.rssCommonFeedList", "Synchronize RSS Feeds to the system's common feed list",
        boolean(false), NotApplicable);
  t.group("Send and receive");
  t.add("advanced.sendImmediately", "Send immediately when connected", boolean(true), Applied);
  t.add("advanced.sendReceiveMinutes",
        "Schedule an automatic send/receive every (minutes, 0 = off):", integer(30, 0, 1440),
        Applied);
  t.add("advanced.sendReceiveOnExit", "Perform an automatic send/receive when exiting",
        boolean(false), Exposed);
  t.group("Developers");
  t.add("advanced.addInErrors", "Show add-in user interface errors", boolean(false), NotApplicable);
  t.group("International options");
  t.add("advanced.englishFlagLabels", "Use English for message flag labels", boolean(false),
        Stored);
  t.add("advanced.englishHeaders",
        "Use English for message headers on replies and forwards and for forward notifications",
        boolean(true), Exposed);
  t.add("advanced.autoEncoding", "Automatically select encoding for outgoing messages",
        boolean(true), Exposed);
  t.add("advanced.encoding",
        "Preferred encoding for outgoing messages:", choice("utf-8", kEncodingChoices), Exposed);
  t.add("advanced.autoVcardEncoding", "Automatically select encoding for outgoing vCards",
        boolean(true), Exposed);
  t.add("advanced.vcardEncoding",
        "Preferred encoding for outgoing vCards:", choice("utf-8", kEncodingChoices), Exposed);
  t.add("advanced.idn", "Allow international domain names in email addresses", boolean(true),
        Exposed);
  t.add("advanced.mailtoUtf8", "Allow UTF-8 support for the mailto: protocol", boolean(true),
        Stored);
  t.group("Other");
  t.add("advanced.quickClickCategory",
        "Quick Click category (empty = the first category):", text(255, ""), Applied);
  t.add("advanced.confirmPermanentDelete",
        "Prompt for confirmation before permanently deleting items", boolean(true), Applied);
  t.add("advanced.sentMailAnalysis",
        "Allow analysis of sent emails to identify people you commonly email", boolean(false),
        NotApplicable);
  t.add("advanced.logging", "Enable troubleshooting logging (requires restarting Quillmere)",
        boolean(false), Exposed);
  t.add("advanced.animations", "Use animations when expanding conversations and groups",
        boolean(true), Applied);
  t.page("customizeRibbon");
  t.group("Ribbon");
  t.add("view.simplifiedRibbon", "Use the Simplified Ribbon (off: Classic Ribbon)", boolean(true),
        Applied, kViewHeld);
  t.add("view.ribbonCollapsed", "Show tabs only (collapse the ribbon)", boolean(false), Applied,
        kViewHeld);
  t.page("quickAccessToolbar");
  t.group("Quick Access Toolbar");
  t.add("qat.show", "Show Quick Access Toolbar", boolean(true), Applied);
  t.group("Toolbar Position");
  t.add("qat.position", "Toolbar Position:", choice("above", kQatPosition), Applied);
  t.add("qat.showLabels", "Always show command labels", boolean(false), Applied);
  t.page("trustCenter");
  t.group("Security & more");
  t.add("trust.blockImages", "Don't download pictures automatically in HTML email messages",
        boolean(true), Applied);
  t.add("trust.plainText", "Read all standard mail in plain text", boolean(false), Applied);
  t.add("trust.warnLinks", "Ask before opening web links in messages", boolean(false), Applied);
  t.page("state");
  t.group("Panes");
  t.add("state.folderPaneWidth", "Folder pane width (0 = default)", integer(0, 0, 4000), Applied);
  t.add("state.listWidth", "Message list width (0 = default)", integer(0, 0, 8000), Applied);
  t.add("state.listFractionPermille",
        "Message list share with the reading pane at the bottom (0 = default)", integer(0, 0, 1000),
        Applied);
  t.group("Files");
  t.add("state.recentFiles", "Files recently opened or saved (newest first)", list(50), Exposed);
  t.group("Print");
  t.add("state.printSetup", "Print page setup per print style", object(65536), Exposed);
  t.group("Focused Inbox");
  t.add("mail.focused.otherSenders",
        "Senders whose mail always goes to Other (Always Move to Other)", list(1000), Applied);
  t.group("Folder pane");
  t.add("state.showAllFoldersAZ", "Show all folders A to Z", boolean(false), Applied);
  t.group("Dialogs");
  t.add("state.uiPrefs", "Settings kept by dialogs (columns, folder descriptions…)",
        object(1048576), Applied);
  return std::move(t.rows);
}

}  // namespace

std::string_view option_kind_name(const OptionKind& kind) {
  static constexpr std::string_view kNames[] = {"bool",      "int",  "choice", "text",  "time",
                                                "timeRange", "days", "list",   "object"};
  static_assert(std::size(kNames) == std::variant_size_v<OptionKind>);
  return kNames[kind.index()];
}

std::string_view option_effect_name(OptionEffect effect) {
  switch (effect) {
    case OptionEffect::Exposed:
      return "Exposed";
    case OptionEffect::Stored:
      return "Stored";
    case OptionEffect::NotApplicable:
      return "NotApplicable";
    case OptionEffect::Applied:
      break;
  }
  return "Applied";
}

std::span<const OptionRow> option_table() {
  static const std::vector<OptionRow> table = build_table();
  return table;
}

const OptionRow* find_option_row(std::string_view key) {
  for (const OptionRow& row : option_table()) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

std::span<const OptionChoice> weekday_choices() {
  return kWeekdays;
}

}  // namespace qm::engine
