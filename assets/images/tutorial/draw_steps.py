#!/usr/bin/env python3
# Draws the pictures of the API-key setup guide: one schematic browser window per step, with the
# step's number and a sketch of what the user looks for on that page. They are our own drawings, not
# pictures of any exchange's site. Regenerate with:  python3 draw_steps.py (needs ImageMagick).
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 640, 360

# exchange -> (accent colour, one caption per step)
GUIDES = {
    "kraken": ("#5741D9", ["Sign in", "Settings", "API", "Permissions + IP", "Copy key and secret"]),
    "binance": ("#F0B90B", ["Sign in", "Account menu", "API management", "Create API", "Name the key",
                            "Verify", "Restrict IP", "Permissions", "Copy key and secret"]),
    "coinbase": ("#0052FF", ["Open API settings", "Nickname, permissions, IP", "2-factor", "Copy key and secret"]),
}


def command(accent, number, caption, total, target):
    draw = [
        ("#CBD5E1", f"roundrectangle 20,20 {W-20},{H-20} 12,12"),
        ("#FFFFFF", f"roundrectangle 22,22 {W-22},{H-22} 11,11"),
        ("#E2E8F0", f"roundrectangle 22,22 {W-22},56 11,11"),
        ("#F87171", "circle 44,38 50,38"),
        ("#FBBF24", "circle 64,38 70,38"),
        ("#34D399", "circle 84,38 90,38"),
        ("#FFFFFF", f"roundrectangle 110,29 {W-60},47 9,9"),
        # a side menu; the highlighted entry moves with the step
        ("#F8FAFC", "roundrectangle 36,72 166,322 8,8"),
    ]
    for i in range(6):
        y = 88 + i * 38
        draw.append((accent if i == (number - 1) % 6 else "#CBD5E1", f"roundrectangle 50,{y} 150,{y + 14} 7,7"))
    # content lines and a button
    for i in range(4):
        y = 150 + i * 30
        draw.append(("#E2E8F0", f"roundrectangle 190,{y} {490 - i * 40},{y + 12} 6,6"))
    draw.append((accent, "roundrectangle 190,280 340,314 17,17"))
    # the number badge
    draw.append((accent, "circle 230,104 260,104"))
    args = ["convert", "-size", f"{W}x{H}", "xc:#F1F5F9"]
    for fill, shape in draw:
        args += ["-fill", fill, "-draw", shape]
    args += ["-font", "DejaVu-Sans-Bold", "-pointsize", "30", "-fill", "#FFFFFF",
             "-gravity", "NorthWest", "-annotate", f"+{222 if number < 10 else 212}+85", str(number)]
    args += ["-font", "DejaVu-Sans", "-pointsize", "22", "-fill", "#0F172A", "-annotate", "+274+90", caption]
    args += ["-pointsize", "14", "-fill", "#64748B", "-gravity", "SouthEast", "-annotate", "+36+30",
             f"{number} / {total}"]
    args += ["-strip", "PNG8:" + target]
    return args


def main():
    for exchange, (accent, captions) in GUIDES.items():
        folder = os.path.join(HERE, exchange)
        os.makedirs(folder, exist_ok=True)
        for index, caption in enumerate(captions, start=1):
            target = os.path.join(folder, f"{exchange}-step-{index:02d}.png")
            subprocess.run(command(accent, index, caption, len(captions), target), check=True)


if __name__ == "__main__":
    main()
