// The ids of the records on the wire, one name each, for the connection, the game and the test
// server. An id with bit 31 has a third header word (the result or answer) and names a reply.
#pragma once

#include <cstdint>

// Flags in a record's id word.
constexpr uint32_t kMsgLongHeader = 0x80000000u;  // the header has the result word; also marks replies
constexpr uint32_t kMsgCompressed = 0x40000000u;

enum : uint32_t {
  // The platform's messages the client sends.
  MSG_LOGIN = 256,
  MSG_ECHO = 272,  // the speed test's round trip, echoed under the same id
  MSG_SPEED_STATS = 425,
  MSG_ENTER = 512,
  MSG_KEEP_ALIVE = 513,
  MSG_LOGOUT = 514,
  MSG_LEAVE = 515,
  MSG_VALUE_FLAGS = 372,  // a value and six flags, sent as it stands
  MSG_520 = 520,          // no body; its meaning is the server's
  MSG_TRUSTEE_REQUEST = 538,
  MSG_WATCHER_PERMIT = 562,
  MSG_PORT_HEADER = 1635,  // the port a relay is to connect to, before any other record
  MSG_TICKET_REQUEST = 1627,  // to a register server: the login ticket for a web page
  MSG_TICKET_REPLY = kMsgLongHeader | MSG_TICKET_REQUEST,
  MSG_QUESTION_ANSWER = 0x80000230,
  MSG_LOCAL_ADDRESS = 0x80000231,

  // The platform's messages the server sends.
  MSG_PROMPT = 0x113,
  MSG_TRANSFORMS = 352,
  MSG_RECORD_PROCESS = 417,
  MSG_ADVERT = 0x205,
  MSG_OVERLAY = 0x206,
  MSG_ADVERT_FILE_1 = 517,
  MSG_ADVERT_FILE_2 = 518,
  MSG_ADVERT_FILE_3 = 519,  // with a value at +52
  MSG_OPEN_DOCUMENT = 549,
  MSG_PLAYER_DROPPED = 553,
  MSG_PLAYER_RETURNED = 554,
  MSG_MAY_LEAVE = 557,
  MSG_QUESTION = 560,
  MSG_QUERY_ADDRESS = 561,
  MSG_SERVER_TEXT = 564,
  MSG_OWN_PLAYER_INFO = 580,
  MSG_POPUP = 585,
  MSG_SKIN_DATA = 0x248,
  MSG_ENTER_REPLY = 0x80000200,
  MSG_SESSION_END = 0x80000202,  // the server tells the client to leave
  MSG_SERVER_EXIT = 0x80000219,
  MSG_TRUSTEE_EXIT = 0x8000021A,
  MSG_TABLE_NOTICES = 0x8000021B,
  MSG_TABLE_WORD = 0x8000021C,
  MSG_SEAT_VALUES = 0x8000022B,
  MSG_SESSION_CLOSED = 0x8000022E,
  MSG_SCORE_LIST = 0x80000233,
  MSG_SERVER_ERROR = 0xFFFFFFFF,  // the server's error notice; it closes the connection

  // The game's messages, and their answer forms (bit 31 set).
  GM_LAYOUT = 0x8000,
  GM_SELECT = 0x8001,
  GM_MOVE = 0x8002,
  GM_START = 0x8003,
  GM_AGREE = 0x8004,
  GM_SETTLE = 0x8005,
  GM_BOARD_STATE = 0x8006,
  GM_RULE_CHANGE = 0x8007,
  GM_TIMEOUT = 0x8008,
  GM_GIVE_UP = 0x8009,
  GM_LOOK = 0x800A,
  GM_CAN_MOVE = 0x800B,
  GM_DRAW_STEPS = 0x800C,
  GM_STEP_NUMBER = 0x800D,
  GM_TABLE_INFO = 0x800F,
  GM_TABLE_VALUES = 0x8010,
  GM_TABLE_MESSAGE = 0x8011,
  GM_ANSWER = 0x80000000,
  GM_MOVE_RESULT = GM_ANSWER | GM_MOVE,
  GM_AGREE_ANSWER = GM_ANSWER | GM_AGREE,
  GM_START_BOARD = GM_ANSWER | GM_SETTLE,
  GM_RULE_ANSWER = GM_ANSWER | GM_RULE_CHANGE,
  GM_FULL_BOARD = GM_ANSWER | GM_LOOK,
  GM_CAN_MOVE_ANSWER = GM_ANSWER | GM_CAN_MOVE,
  GM_PANE_DATA = 0x80008012,
  GM_PANE_NOTICE = 0x80008013,
  GM_TASK_LIST = 0x80008014,
  GM_TASK_PROGRESS = 0x80008015,
  GM_TASK_TEXTS = 0x80008016,
  GM_TABLE_NOTICE = 0x80008017,
};
