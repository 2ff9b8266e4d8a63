package de.tavex.tavexvm.platform;

/** The boot stage: it tells the platform number. */
public class Stage2 implements PlatformComponent {
    /** The platform number of the main product family. */
    public static final int MAIN_PLATFORM = 0;

    private volatile int magicNumber = MAIN_PLATFORM;

    public Stage2() {}

    public int Stage2_GetMagicNumber() { return magicNumber; }

    public void setMagicNumber(int value) { magicNumber = value; }
}
