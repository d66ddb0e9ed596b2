/*
 * Holds the fixed FIM tables: rating letters and names, sort orders, genres and characters. Each
 * is a set of arrays matched by index, so one position gives both a shown label and the value
 * placed in a search URL. Two lookups turn a rating letter into its name or its URL value through
 * its position in ratchars.
 */
#include "sites/fim/fimcon.h"

#include <wx/debug.h>

namespace fimcon {

// Each letter's position indexes ratlist and the URL values in RatSearchLookup: 'T' is at 2, which
// gives "Teen".
const wxString ratchars = "AETM";
const wxString ratlist[4] = {"All", "Everyone", "Teen", "Mature"};

// orderlabel[i] and ordername[i] name the same order: the panel shows "Hot" at index 6 and the URL
// carries "heat".
const wxString orderlabel[ordercount] = {"First Posted Date", "Update Date", "Rating", "Views",
                                         "Word Count",        "Comments",    "Hot"};
const wxString ordername[ordercount] = {"latest", "updated", "top", "views", "words", "comments", "heat"};

// genrelist1[i] is the URL id of the label genrelist2[i], for example "second_person" and "2nd
// Person" at index 12; reordering one list without the other mismatches every later genre.
const wxString genrelist1[genrecount] = {
    "romance",  "tragedy",   "sad",     "dark",          "comedy",          "random", "crossover",
    "adventure", "slice_of_life", "alternate_universe", "human", "anthro", "second_person",
    "equestria_girls", "drama", "horror", "mystery", "scifi", "thriller"};
// The genre filter checks tags against these labels, so renaming a label changes which stored tags
// verify.
const wxString genrelist2[genrecount] = {
    "Romance",  "Tragedy",   "Sad",     "Dark",          "Comedy",          "Random", "Crossover",
    "Adventure", "Slice of Life", "Alternate Universe", "Human", "Anthro", "2nd Person",
    "Equestria Girls", "Drama", "Horror", "Mystery", "Sci-Fi", "Thriller"};

// charnames[i] goes with charid[i], and both are sized by charcount, so a character is added at
// the same position in both lists and charcount is raised.
const wxString charnames[charcount] = {
    "Twilight Sparkle", "Rainbow Dash", "Pinkie Pie", "Applejack", "Rarity", "Fluttershy", "Spike",
    "Main 6", "Apple Bloom", "Scootaloo", "Sweetie Belle", "Cutie Mark Crusaders",
    "Princess Celestia", "Princess Luna", "Nightmare Moon", "Gilda", "Zecora", "Trixie", "Cherilee",
    "The Mayor", "Hoity Toity", "Photo Finish", "Sapphire Shores", "Spitfire", "Soarin",
    "Prince Blueblood", "Little Strongheart", "Discord", "Mare Do Well", "Fancypants", "Daring Do",
    "Flim and Flam", "Cranky Doodle Donkey", "Matilda", "Mr. Cake", "Mrs. Cake", "Iron Will",
    "Princess Cadence", "Shining Armor", "Wonderbolts", "Diamond Dogs", "Queen Chrysalis",
    "Big Macintosh", "Granny Smith", "Braeburn", "Diamond Tiara", "Silver Spoon", "Twist", "Snips",
    "Snails", "Pipsqueak", "Angel", "Winona", "Opalescence", "Gummy", "Owlowiscious", "Philomena",
    "Tank", "Derpy Hooves", "Lyra", "Bon-Bon", "Vinyl Scratch", "Caramel", "Doctor Whooves",
    "Octavia", "Berry Punch", "Carrot Top", "Fleur de Lis", "Colgate", "Dinky Hooves",
    "Thunderlane", "Flitter and Cloudchaser", "Rumble", "Roseluck", "King Sombra", "Changelings",
    "Babs Seed", "Crystal Ponies", "Lightning Dust", "Featherweight", "Noteworthy",
    "Nurse Redheart", "Flower Ponies", "Raindrops", "Spa Ponies", "Sunset Shimmer", "Pie Sisters",
    "Cherry Jubilee", "Cake Twins", "Flash Sentry", "Sparkler", "Cloudkicker", "Mane-iac",
    "Power Ponies", "Cheese Sandwich", "Maud Pie", "Coco Pommel", "Trenderhoof", "Breezies",
    "Suri Polomare", "Ahuizotl", "Seabreeze", "Fleetfoot", "Bulk Biceps", "Tirek", "Adagio Dazzle",
    "Sonata Dusk", "Aria Blaze", "Twilight Velvet", "Night Light", "Ms. Harshwhinny", "Screwball",
    "Starlight Glimmer", "Original Character", "Other", "Ember", "Chancellor Puddinghead",
    "Clover the Clever", "Commander Hurricane", "Princess Platinum", "Private Pansy",
    "Smart Cookie", "Starswirl the Bearded", "Blossomforth", "Button Mash", "Cloudchaser", "Daisy",
    "Filthy Rich", "Flitter", "Lily", "Limestone Pie", "Marble Pie", "Moondancer",
    "Moonlight Raven", "Parcel Post", "Pony Joe", "Sassy Saddles", "Treehugger", "Troubleshoes",
    "White Lightning", "Wind Rider", "Steven Magnet", "Tantabus", "The Smooze", "Dazzlings (EqG)",
    "Applejack (EqG)", "Dean Cadence (EqG)", "Indigo Zap (EqG)", "Lemon Zest (EqG)",
    "Micro Chips (EqG)", "Midnight Sparkle (EqG)", "Pinkie Pie (EqG)", "Principal Cinch (EqG)",
    "Rainbow Dash (EqG)", "Principal Celestia (EqG)", "Rarity (EqG)", "Sandalwood (EqG)",
    "Sour Sweet (EqG)", "Spike (EqG)", "Sugarcoat (EqG)", "Sunny Flare (EqG)",
    "Sunset Shimmer (Demon)", "Twilight Sparkle (EqG)", "Vice-Principal Luna (EqG)",
    "Nightmare Rarity", "Tiberius", "Princess Amore", "Radiant Hope", "Zephyr Breeze",
    "Vapor Trail", "Sky Stinger", "Saffron Masala", "Coriander Cumin", "Flurry Heart", "Sunburst",
    "Mr. Stripes", "Plaid Stripes", "Thorax", "Anon", "Self Insert", "Yaks", "Bat Pony", "Griffons",
    "Minotaur", "Royal Guard", "Zebra", "Pets", "Dragons", "Twinkleshine", "Coloratura", "Gabby",
    "Fluttershy (EqG)", "Spoiled Rich", "Sunshine Smiles", "Tender Taps", "Main 7 (EqG)",
    "Shadowbolts (EqG)", "Quibble Pants", "Timber Spruce", "Gloriosa Daisy", "Garble",
    "Double Diamond", "Night Glider", "Sugar Belle", "Party Favor", "Timberwolves", "Zipporwhill",
    "Ruby Pinch", "Svengallop",
};
// The tag numbers do not follow list order, so each one means something only at its name's index.
const unsigned long charid[charcount] = {
    7, 8, 9, 10, 11, 12, 16, 74, 13, 14, 15, 75, 17, 18, 54, 19, 20, 21, 30, 31, 32, 33, 34, 35, 36,
    37, 38, 53, 58, 60, 63, 65, 66, 67, 68, 69, 71, 72, 73, 76, 77, 78, 22, 23, 24, 25, 26, 27, 28,
    29, 55, 39, 40, 41, 42, 43, 44, 59, 45, 46, 47, 48, 50, 51, 52, 56, 57, 61, 64, 70, 79, 80, 81,
    82, 83, 85, 84, 86, 89, 87, 88, 90, 91, 92, 93, 95, 96, 97, 98, 100, 99, 101, 102, 103, 104,
    105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 49,
    62, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140,
    141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 156, 157, 158, 159, 160,
    162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180,
    181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199,
    200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218,
};

wxString RatLookup(wchar_t letter) {
  // Find gives the letter's position or wxNOT_FOUND, so 'X' yields an empty name rather than an
  // error.
  const int at = ratchars.Find(letter);
  return at == wxNOT_FOUND ? wxString() : ratlist[at];
}

wxString RatSearchLookup(wchar_t letter) {
  // Index 0 belongs to 'A', which adds no rating to the URL; 'M' at 3 gives "mature".
  static const char* const values[4] = {"", "everyone", "teen", "mature"};
  const int at = ratchars.Find(letter);
  // An unknown letter fails the check, which asserts in debug builds and returns an empty string.
  wxCHECK_MSG(at != wxNOT_FOUND, wxString(), "not a FIM rating letter");
  return values[at];
}

}  // namespace fimcon
