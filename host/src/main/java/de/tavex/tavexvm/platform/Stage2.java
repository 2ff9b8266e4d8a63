package de.tavex.tavexvm.platform;

/** The boot stage: it tells the platform number, the main product family's unless told otherwise. */
public class Stage2 implements PlatformComponent {
    /** The platform number of the main product family. */
    public static final int MAIN_PLATFORM = 0x4B510001;

    private static volatile int configured = MAIN_PLATFORM;

    private volatile int magicNumber = configured;

    public Stage2() {}

    public int Stage2_GetMagicNumber() { return magicNumber; }

    public void setMagicNumber(int value) { magicNumber = value; }

    /**
     * The platform number boot stages created from now on answer: the firmware
     * creates its boot stage on first use, so a run of another variant sets it
     * before the start.
     */
    public static void setPlatformNumber(int value) { configured = value; }
}
