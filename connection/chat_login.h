// The chat control of the table as the connection reaches it: the members it calls by dispatch id
// and the chat login, which hands the control the chat server and the own row of the launch record.
#pragma once

#include "afx.h"

// Members of the chat control that the connection calls.
constexpr DISPID kChatBeginLogin = 57;     // method (I4 1)
constexpr DISPID kChatServerAddress = 18;  // property, text
constexpr DISPID kChatServerPort = 19;     // property, I2
constexpr DISPID kChatConnect = 35;        // method
constexpr DISPID kChatMemberColumns = 49;  // method (column table by reference, its size)
constexpr DISPID kChatLogin = 47;          // method (row by reference, its size, key, 0, 0, server value, 0)
constexpr DISPID kChatScoreEntry = 64;     // method (name, value)

/// The chat login: tells the chat control the chat server of the launch record, starts it, and
/// sends it the member pane's column table and the own row, with the enter key and the enter
/// reply's server value. Columns: user name (IDS_CHAT_USER_NAME), nickname (IDS_CHAT_NICK_NAME),
/// then, when given, the room tag (title roomColumnId), the room number (numberColumnId) and the
/// extra text (IDS_CHAT_EXTRA).
/// A column id of 0 or a null extra text leaves its column out. 1 when every call went through;
/// 0 when there is no control or it failed a call (logged; the calls after it are not made).
BOOL InitFromLaunchInfo(CWnd* chat, UINT roomColumnId, UINT numberColumnId, LPCSTR extraText);
