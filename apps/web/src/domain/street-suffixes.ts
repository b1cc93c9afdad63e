// The street types that end a street's name ("OAK HILL RD", "HOLLY CLOSE"), from their data file.
import streetTypesData from "./privacy-data/street-types.txt?raw";
import { dataLines } from "./privacy-lists";

/** Every street type and abbreviation, upper case, longest first (so alternations prefer it). */
export const streetSuffixes: readonly string[] = [...new Set(dataLines(streetTypesData).flatMap((line) => line.toUpperCase().split(/\s+/)))].sort((a, b) => b.length - a.length);
