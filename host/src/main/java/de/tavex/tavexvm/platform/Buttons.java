package de.tavex.tavexvm.platform;

/** The seven front buttons, pressed from the keyboard or a script. */
public class Buttons implements PlatformComponent {
    private final int[] ids;
    private final int[] states;

    public Buttons(int[] ids) {
        this.ids = ids.clone();
        this.states = new int[ids.length];
    }

    /** Non-zero while the button (index 0..6) is pressed. */
    public int getButtonState(int button) {
        synchronized (states) {
            return button >= 0 && button < states.length ? states[button] : 0;
        }
    }

    public void setPressed(int button, boolean pressed) {
        synchronized (states) {
            if (button >= 0 && button < states.length) states[button] = pressed ? 1 : 0;
        }
    }

    public int[] getIds() { return ids.clone(); }
}
