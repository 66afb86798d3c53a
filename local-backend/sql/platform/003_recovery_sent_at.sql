-- When an account was last sent a recovery mail, as a hosted project keeps it:
-- the auth server sends at most one a minute to an address.

alter table auth.users add column if not exists recovery_sent_at timestamptz;
