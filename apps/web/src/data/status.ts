/** The user's profile. */
export interface Profile {
  name: string;
}

/** The signed-in account. */
export interface AccountInfo {
  id: string;
  email: string;
  name?: string | null;
}

/** What `app_status` answers: everything the screen gate decides from. */
export interface AppStatus {
  ready: boolean;
  problem: string | null;
  profile: Profile | null;
  hasPasscode: boolean;
  locked: boolean;
  account: AccountInfo | null;
  server: boolean;
}
