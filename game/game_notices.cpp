// The server's questions and notices to the table: whether a point can be reached, the draw
// countdown and step number, rule changes, the full board, and prompts.
#include <cstdio>

#include "file_head.h"
#include "game_table.h"
#include "history_file.h"
#include "resource_ids.h"

namespace {

// Answers the server's questions and takes over the values its notices carry. Each handler parses
// its record first and returns without effect if that fails. A rule change goes in steps:
// SendRuleChange proposes, OnRuleChangeRequest asks the player and answers, and only an accepting
// result in OnRuleChangeAnswer alters the rules. The notices that change the caption or the board
// end with a redraw.
constexpr int kNoticeSeconds = 10;

}  // namespace

void CGameTable::OnCanMoveQuery(const BYTE* data, size_t size) {
  CanMoveQueryRecord query;
  if (!ParseRecord(data, size, &query)) return;
  CanMoveAnswerRecord answer;
  answer.answer =
      m_rules.Selected().x >= 0 && m_rules.CanMoveTo(query.point.x, query.point.y) ? 1 : 0;
  m_link.Send(BuildRecord(answer));
}

void CGameTable::OnDrawStepsLeft(const BYTE* data, size_t size) {
  DrawStepsRecord steps;
  if (!ParseRecord(data, size, &steps)) return;
  m_turns.SetDrawStepsLeft(steps.value);
  m_view.RedrawCaption();
}

void CGameTable::OnStepNumber(const BYTE* data, size_t size) {
  StepNumberRecord step;
  if (!ParseRecord(data, size, &step)) return;
  m_turns.SetStepNumber(step.value);
  m_view.RedrawCaption();
}

void CGameTable::OnRuleChangeRequest(const BYTE* data, size_t size) {
  RuleChangeRecord request;
  if (!ParseRecord(data, size, &request)) return;
  const std::string a = LoadResourceText(request.ruleA ? IDS_GAME_RULE_ON : IDS_GAME_RULE_OFF);
  const std::string b = LoadResourceText(request.ruleB ? IDS_GAME_RULE_ON : IDS_GAME_RULE_OFF);
  // Outside play the proposal is dropped: no question is shown and no answer sent.
  if (m_board.TableState() != kTablePlaying) return;
  const std::vector<std::string> args{request.name, a, b, std::to_string(request.secondsPerMove)};
  const int button =
      m_view.ShowMessage(IDS_GAME_RULE_ASKED, args, MB_YESNO | MB_ICONQUESTION, kNoticeSeconds);
  RuleAnswerRecord answer;
  // Only a yes accepts; any other way the box closes is sent as 0.
  answer.answer = button == IDYES ? 1 : 0;
  // Answered inside the handler: the result comes only with notifications on.
  SendAndWait(BuildRecord(answer), 0, true);
}

void CGameTable::OnRuleChangeAnswer(const BYTE* data, size_t size) {
  RuleChangeResultRecord result;
  if (!ParseRecord(data, size, &result)) return;
  // A refusal leaves the rules as they were.
  if (result.answer != 1) {
    m_view.ShowMessage(IDS_GAME_RULE_REFUSED, {}, MB_OK, 0);
    return;
  }
  m_doc.ruleA = result.ruleA;
  m_doc.ruleB = result.ruleB;
  m_doc.secondsPerMove = static_cast<int>(result.secondsPerMove);
  // The move time is kept in two places, the document and the turn logic, so both have to be set.
  m_turns.SetSecondsPerMove(m_doc.secondsPerMove);
  // Called once the document holds all the new values.
  SyncRules();
  m_view.ShowMessage(IDS_GAME_RULE_ACCEPTED, {}, MB_OK, 0);
}

// Only proposes. The local rules stay unchanged until the result arrives, even for the player who
// asked.
void CGameTable::SendRuleChange(DWORD ruleA, DWORD ruleB, int secondsPerMove) {
  if (m_board.TableState() != kTablePlaying) return;
  RuleChangeRecord proposal;
  CopyTextCut(proposal.name, sizeof proposal.name, m_doc.ownName.c_str());
  proposal.ruleA = ruleA;
  proposal.ruleB = ruleB;
  proposal.secondsPerMove = static_cast<DWORD>(secondsPerMove);
  m_link.SendAndWait(BuildRecord(proposal), 0);
}

void CGameTable::OnFullBoard(const BYTE* data, size_t size) {
  FullBoardRecord full;
  if (!ParseRecord(data, size, &full)) return;
  m_lookShown = (full.answer & kLookAllowedBit) != 0;
  // Cells come row by row: index 2 * kBoardSize + 5 is row 2, column 5. They are stored as sent,
  // without the seat XOR that BoardStateRecord uses.
  for (int i = 0; i < kBoardCells; ++i)
    m_board.SetBoardCell(i / kBoardSize, i % kBoardSize, full.cells[i]);
  m_view.RedrawBoard();
}

void CGameTable::OnPromptMsg(const BYTE* data, size_t size) {
  PromptRecord prompt;
  // A prompt of another kind than 0 is ignored without a message.
  if (!ParseRecord(data, size, &prompt) || prompt.kind != 0) return;
  m_view.ShowText(prompt.text, MB_OK | MB_ICONWARNING, kNoticeSeconds);
}
