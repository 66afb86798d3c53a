-- Single-use tokens of the links the auth server mails (address confirmation,
-- password recovery), as a hosted project keeps them: the link names the row
-- and carries a secret of which only the digest is stored.

create table auth.one_time_tokens (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null references auth.users on delete cascade,
  token_type text not null check (token_type in ('confirmation_token', 'recovery_token')),
  token_hash bytea not null,
  expires_at timestamptz not null,
  created_at timestamptz not null default now()
);
create index one_time_tokens_user_id_idx on auth.one_time_tokens (user_id);

revoke all on auth.one_time_tokens from public, anon, authenticated;
