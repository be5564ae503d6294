// cPrismUserInput: the GUI's input record, handed to every screen and
// control and copied by value into a user-input callback.
//
// The GUI root (Common/Prism/Prism.h) builds one on the stack for each
// delivery: a key held, pressed or released, the wheel, a mouse button, the
// cursor entering, leaving or moving over a control, the keyboard focus
// lost or offered. Every field is always set, so a receiver that reads a
// field its type does not use reads 0, never a stale value.
#pragma once

class cPrismUserInput
{
public:
    enum eType : int
    {
        eNone = 0,
        eKeyHeld = 1,
        eKeyPressed = 2,
        eKeyReleased = 3,
        eWheel = 4,
        eButtonHeld = 5,
        eMouseMoved = 6,
        eMouseEntered = 7,
        eMouseLeft = 8,
        eButtonPressed = 9,
        eButtonReleased = 10,
        eFocusLost = 11,
        eFocusOffered = 12,
    };

    // The record's button codes (the pressed-key list uses 1, 2, 4 for
    // left, right and middle instead).
    enum eButton : int
    {
        eLeftButton = 1,
        eMiddleButton = 2,
        eRightButton = 4,
    };

    cPrismUserInput() = default;
    explicit cPrismUserInput(int type, int key = 0, int x = 0, int y = 0, int button = 0)
        : m_Type(type), m_Key(key), m_X(x), m_Y(y), m_Button(button)
    {
    }
    cPrismUserInput(const cPrismUserInput&) = default;
    cPrismUserInput& operator=(const cPrismUserInput&) = default;
    virtual ~cPrismUserInput() = default;

    int GetType() const { return m_Type; }
    int GetKey() const { return m_Key; }
    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    int GetButton() const { return m_Button; }

    int m_Type = eNone;
    // The virtual key code of key inputs.
    int m_Key = 0;
    // The cursor in the 800 x 600 GUI space, truncated toward zero.
    int m_X = 0;
    int m_Y = 0;
    int m_Button = 0;
};
