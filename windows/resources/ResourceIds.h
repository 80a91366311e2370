#pragma once

// Ids of the resources inside kestrava.exe, shared by kestrava.rc and the
// code that loads them. Plain macros: the resource compiler reads this file.
#define IDI_KESTRAVA 1
#define IDR_CONTACT_PICTURE 101
