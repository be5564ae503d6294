// Squad-against-squad sight kept for the rest of a game tick. A squad's
// script asks several times a tick whether it sees each other squad (its
// squad table, its nearest enemy, whether any enemy is in sight), and every
// answer walks each pair of members through the sight records. The kept
// answers hold until the game-logic clock moves on or anything they rest on
// changes: the sight records, a unit's status, a squad's members, the
// world's sight itself. They are always cSquad::SeesSquad's own answers, so
// a peer that asked before and one that did not act alike.
#pragma once

class cSquad;

// cSquad::SeesSquad, kept until the tick ends or sight changes.
bool SquadSeesSquadThisTick(const cSquad& observer, const cSquad& other);

// Drops every kept answer: the sight records, a unit's status or a squad's
// members (or a squad itself) changed.
void NoteSquadSightChanged();
