// How a screen is shown: a plain window, a child of the main frame, the frame itself or on top.
#pragma once

enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
