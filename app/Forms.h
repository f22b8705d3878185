#pragma once

// The six windows of the program, created at start-up in this order and
// alive until it ends.
class TfrmMain;
class TfrmDecision;
class TfrmOtSet;
class TfrmResult;
class TfrmTime;
class TAboutBox;

extern TfrmMain* frmMain;
extern TfrmDecision* frmDecision;
extern TfrmOtSet* frmOtSet;
extern TfrmResult* frmResult;
extern TfrmTime* frmTime;
extern TAboutBox* AboutBox;
