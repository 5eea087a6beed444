/* Ids of the resource library's strings, dialogs, controls, pictures and sounds: the one list the
   resource script and the code both name them by. Plain defines, so windres's preprocessor reads it. */
#ifndef TARVO_DATA_RESOURCE_IDS_H
#define TARVO_DATA_RESOURCE_IDS_H

/* Texts of the own message box's buttons. */
#define IDS_TW_MB_OK 29700
#define IDS_TW_MB_ABORT 29701
#define IDS_TW_MB_RETRY 29702
#define IDS_TW_MB_IGNORE 29703
#define IDS_TW_MB_YES 29704
#define IDS_TW_MB_NO 29705
#define IDS_TW_MB_CANCEL 29706

/* The face every text of the toolkit is drawn in, and the client's code page as a number. */
#define IDS_TW_FONT_FACE 29931
#define IDS_CODE_PAGE 29936

/* The connection's messages: sending, disconnects and their causes, the wait's question. */
#define IDS_NET_TOO_LONG 29674
#define IDS_NET_CLOSED 29900
#define IDS_NET_REFUSED 29901
#define IDS_NET_RESET 29902
#define IDS_NET_ABORTED 29903
#define IDS_NET_PROXY_UNREACHABLE 29904
#define IDS_NET_PROXY_REFUSED 29905
#define IDS_NET_ERROR 29906
#define IDS_NET_TIMED_OUT 29907
#define IDS_NET_CONNECTING 29908
#define IDS_NET_HOST_NOT_FOUND 29909
#define IDS_NET_KEEP_WAITING 29910

/* Entering a table: the launch record, the wait, the refusals. */
#define IDS_ENTER_NO_LAUNCH_RECORD 29912
#define IDS_ENTER_WAIT 29913
#define IDS_ENTER_FAILED 29914
#define IDS_ENTER_TABLE_FULL 29915

/* The server ending the connection, by its cause ("%s" the server's text or a name). */
#define IDS_SERVER_REFUSED 29917
#define IDS_SERVER_KICKED_OWN 29918
#define IDS_SERVER_LEAVE 29919
#define IDS_SERVER_ERROR 29920
#define IDS_SERVER_DISCONNECT 29921
#define IDS_SERVER_UNKNOWN_ERROR 29922
#define IDS_SERVER_GAME_ENDED 29934
#define IDS_SERVER_KICKED_BY 29935

/* Column titles of the chat pane's login line. */
#define IDS_CHAT_USER_NAME 29923
#define IDS_CHAT_NICK_NAME 29924
#define IDS_CHAT_ROOM 29925
#define IDS_CHAT_TABLE 29926
#define IDS_CHAT_EXTRA 29927

/* Platform notices: players dropping and returning, trusteeship, the score list. */
#define IDS_PLAYER_DROPPED 29929
#define IDS_PLAYER_RETURNED 29930
#define IDS_TRUSTEE_REFUSED 29940
#define IDS_TRUSTEE_NOT_NOW 29941
#define IDS_TRUSTEE_USED_UP 29942
#define IDS_TRUSTEE_ON 29943
#define IDS_TRUSTEE_EXIT_FAILED 29944
#define IDS_SCORE_LIST 29945
#define IDS_TRUSTEE_ON_TIMEOUT 29946
#define IDS_TRUSTEE_ON_SERVER 29947

/* The plain wait popup and the skinned wait box: templates and their shared controls. */
#define IDD_TW_TEXT_POPUP 29800
#define IDD_TW_WAIT 29734
#define IDC_TW_POPUP_ICON 29802
#define IDC_TW_POPUP_TEXT 29803
#define IDC_TW_POPUP_CANCEL 29804

/* The About boxes, plain and skinned, their controls and title ("关于%s"). */
#define IDD_TW_ABOUT 29890
#define IDD_TW_SKIN_ABOUT 29891
#define IDC_TW_ABOUT_TEXT1 29891
#define IDC_TW_ABOUT_TEXT2 29892
#define IDC_TW_ABOUT_ICON 29893
#define IDS_TW_ABOUT_TITLE 29933

/* The own message boxes, plain and skinned, and their controls. */
#define IDD_TW_PLAIN_MSG_BOX 29810
#define IDD_TW_MSG_BOX 29733
#define IDC_TW_MSG_BOX_TEXT 29811
#define IDC_TW_MSG_BOX_ICON 29812
#define IDC_TW_MSG_BOX_COUNTDOWN 29813
#define IDC_TW_MSG_BOX_BUTTON1 29714
#define IDC_TW_MSG_BOX_BUTTON2 29715
#define IDC_TW_MSG_BOX_BUTTON3 29716
#define IDC_TW_MSG_BOX_FIELD1 29852
#define IDC_TW_MSG_BOX_FIELD2 29853

/* Commands of a skinned dialog's caption buttons. */
#define IDC_TW_SKIN_CLOSE 29735
#define IDC_TW_SKIN_MAXIMIZE 29754

/* The tip window: its template and its ten frame pictures, in the order the window numbers them. */
#define IDD_TW_TIP 29663
#define IDB_TW_TIP_TOP_LEFT 29664
#define IDB_TW_TIP_TOP 29665
#define IDB_TW_TIP_TOP_RIGHT 29666
#define IDB_TW_TIP_LEFT 29667
#define IDB_TW_TIP_RIGHT 29668
#define IDB_TW_TIP_BOTTOM_LEFT 29669
#define IDB_TW_TIP_BOTTOM 29670
#define IDB_TW_TIP_BOTTOM_RIGHT 29671
#define IDB_TW_TIP_BACKGROUND 29672
#define IDB_TW_TIP_CLOSE 29673

/* The hand over a link (a HANDCURSOR resource: raw planes) and the program's icon. */
#define IDR_TW_HAND_CURSOR 29710
#define IDI_TARVO 128

/* The avatar pane's status pictures. */
#define IDB_STATUS_READY 29708
#define IDB_STATUS_AWAY 29709
#define IDB_STATUS_WATCHING 29712
#define IDB_STATUS_LEAVING 29713

/* The turn indicator's blink strip. */
#define IDB_TURN_BLINK 3101

/* Sounds of the board (WAVE resources). */
#define IDW_SELECT 133
#define IDW_REFUSED 135
#define IDW_CLOCK_TICK 149
#define IDW_GAME_START 153
#define IDW_AGREE_ASKED 159
#define IDW_EMPTIED 179
#define IDW_LAYOUT_SENT 184
#define IDW_SEAT_PIECES 185
#define IDW_SEAT_OUT 188
#define IDW_FIGHT 189
#define IDW_FLAG_SHOWN 190
#define IDW_FIRST_PAINT 191
#define IDW_PEER_TIMEOUT 193
#define IDW_AGREED 197
#define IDW_STEP 207

/* The game's wait text and its numbered messages ("%s" a player's name unless said). */
#define IDS_GAME_WAIT 29911
#define IDS_GAME_AGREE_ASKED 3002
#define IDS_GAME_AGREE_REFUSED 3003
#define IDS_GAME_MOVE_CAP 3004
#define IDS_GAME_AGREED 3005
#define IDS_GAME_NOT_LAYOUT_FILE 4000
#define IDS_GAME_LAYOUT_VERSION 4001 /* "%s" the file's path */
#define IDS_GAME_SAVE_HISTORY 4002
#define IDS_GAME_HISTORY_SAVED 4007
#define IDS_GAME_HISTORY_NOT_CREATED 4009
#define IDS_GAME_SEAT_TAKEN 5000 /* who took whose flag, who is out */
#define IDS_GAME_PEER_TIMEOUT 5002
#define IDS_GAME_GIVE_UP_ASK 5003
#define IDS_GAME_GAVE_UP 5004
#define IDS_GAME_TIMEOUT_WARNING 5005
#define IDS_GAME_LEAVE_ASK 5006
#define IDS_GAME_RULE_REFUSED 6000
#define IDS_GAME_RULE_ACCEPTED 6001
#define IDS_GAME_RULE_ASKED 6002 /* who proposes, flag A, flag B, seconds a move */
#define IDS_GAME_RULE_ON 6003
#define IDS_GAME_RULE_OFF 6004

/* Texts of the history's move list. */
#define IDS_HISTORY_PROGRAM 106
#define IDS_HISTORY_PIECE_NAMES 4008 /* two characters a piece code, from code 1 */
#define IDS_HISTORY_TITLE 4010
#define IDS_HISTORY_SEATS 4011
#define IDS_HISTORY_SEAT_COLOURS 4015 /* two characters a seat */
#define IDS_HISTORY_PLAYERS 4016
#define IDS_HISTORY_RULES 4017
#define IDS_HISTORY_TIME 4018
#define IDS_HISTORY_SUMMARY 4019
#define IDS_HISTORY_BOARD_DIAGRAM 4101 /* 150 characters a line */

/* Buttons of the game's form, by control id. */
#define IDC_GAME_SAVE_LAYOUT 1019
#define IDC_GAME_LOAD_LAYOUT 1020
#define IDC_GAME_START 1021
#define IDC_GAME_GIVE_UP 1022
#define IDC_GAME_LEAVE_REQUEST 1027

#endif
