#pragma once

// What the journal window's program sets up once its application object is
// made and before the window is: the fonts, the program's icon, and Qt's
// own texts in Chinese.
void SetUpJournalApplication();
