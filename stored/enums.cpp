#include "stored/enums.h"

namespace qm::base {

// Spellings in declaration order: the value of index i is spelled by the i-th text.
#define QM_STORED_ENUM(Type, ...)                              \
  template <>                                                  \
  const StoredType& stored_type<model::Type>() {               \
    static const Enum<model::Type> type(#Type, {__VA_ARGS__}); \
    return type;                                               \
  }

QM_STORED_ENUM(Sensitivity, "Normal", "Personal", "Private", "Confidential")
QM_STORED_ENUM(MailFocus, "Focused", "Other")
QM_STORED_ENUM(BodyFormat, "Html", "PlainText", "RichText")
QM_STORED_ENUM(Importance, "Low", "Normal", "High")
// The only enumeration spelled in lower camel case.
QM_STORED_ENUM(JunkLevel, "noFiltering", "low", "high", "safeListsOnly")
QM_STORED_ENUM(NoteColor, "Blue", "Green", "Pink", "Yellow", "White")
QM_STORED_ENUM(Align, "Start", "Center", "End", "Justify")
QM_STORED_ENUM(TaskRequestState, "None", "Waiting", "Accepted", "Declined")
QM_STORED_ENUM(TaskStatus, "NotStarted", "InProgress", "Completed", "WaitingOnSomeoneElse",
               "Deferred")
QM_STORED_ENUM(ArrangeBy, "Date", "From", "To", "Categories", "FlagStatus", "FlagStartDate",
               "FlagDueDate", "Size", "Subject", "Type", "Attachments", "Account", "Importance")
QM_STORED_ENUM(SortOrder, "Descending", "Ascending")
QM_STORED_ENUM(ListFilter, "All", "Unread", "Flagged", "Mentioned")
QM_STORED_ENUM(ReadingPanePos, "Right", "Bottom", "Off")
QM_STORED_ENUM(ViewLayout, "Compact", "Single", "Preview")
QM_STORED_ENUM(FolderPaneState, "Normal", "Minimized", "Off")
QM_STORED_ENUM(FolderKind, "Mail", "Calendar", "Contacts", "Tasks", "Notes", "Journal",
               "SearchRoot", "Search")
QM_STORED_ENUM(FolderRole, "Inbox", "Drafts", "SentItems", "DeletedItems", "Archive",
               "ConversationHistory", "JunkEmail", "Outbox", "RssFeeds", "SearchFolders",
               "SyncIssues", "Calendar", "Contacts", "Journal", "Notes", "Tasks")
QM_STORED_ENUM(Security, "None", "StartTls", "Tls")
QM_STORED_ENUM(CredentialKind, "Password", "OAuthToken")
QM_STORED_ENUM(AccountKind, "Local", "Imap", "Jmap", "Exchange")
QM_STORED_ENUM(AttendeeRole, "Required", "Optional", "Resource")
QM_STORED_ENUM(AttendeeResponse, "None", "Accepted", "Tentative", "Declined")
QM_STORED_ENUM(ShowAs, "Free", "WorkingElsewhere", "Tentative", "Busy", "OutOfOffice")
// The dark shades are single words ("DarkSteel"), unlike their labels.
QM_STORED_ENUM(CategoryColor, "None", "Red", "Orange", "Peach", "Yellow", "Green", "Teal", "Olive",
               "Blue", "Purple", "Maroon", "Steel", "DarkSteel", "Gray", "DarkGray", "Black",
               "DarkRed", "DarkOrange", "DarkPeach", "DarkYellow", "DarkGreen", "DarkTeal",
               "DarkOlive", "DarkBlue", "DarkPurple", "DarkMaroon")

#undef QM_STORED_ENUM

}  // namespace qm::base
