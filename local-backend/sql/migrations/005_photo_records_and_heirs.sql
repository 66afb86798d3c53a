-- Photos only of records that exist, files of removed records queued for
-- removal instead of deleted behind the storage service's back, the heir of a
-- leaving owner chosen by standing, and invitation addresses free of
-- invisible characters. Safe to apply again.

-- ---------------------------------------------------------------------------
-- Files to remove. Deleting a storage object's row from SQL leaves its bytes
-- in the bucket, and hosted storage refuses such deletes outright, so the
-- database only names the files here; whatever serves the bucket removes them
-- (the local backend does so after each request that queued some).

create table if not exists app_private.file_removals (
  id bigserial primary key,
  bucket_id text not null,
  name text not null,
  queued_at timestamptz not null default now()
);
revoke all on app_private.file_removals from public, anon, authenticated;
revoke all on sequence app_private.file_removals_id_seq from public, anon, authenticated;

-- When an asset, punch item or site goes (also through a cascade), its photo
-- rows go with it and their files are queued. Runs as owner because the
-- deleting role need not be allowed to remove photos itself; only files
-- inside the photo's own workspace folder are queued.
create or replace function app_private.remove_entity_photos() returns trigger
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    kind text := tg_argv[0];
  begin
    with gone as (
      delete from public.photos p
        where p.entity_type = kind
          and p.entity_id = old.id
          and p.organization_id = old.organization_id
        returning p.storage_path, p.organization_id)
    insert into app_private.file_removals (bucket_id, name)
      select 'photos', g.storage_path from gone g
        where app_private.path_workspace(g.storage_path) = g.organization_id;
    return old;
  end
  $$;

-- ---------------------------------------------------------------------------
-- A photo row must name a record of its own workspace. The record is locked
-- until the row's transaction ends, so a removal running at the same time
-- either waits and then takes the new photo along, or goes first and leaves
-- nothing to attach to.

create or replace function app_private.check_photo_entity() returns trigger
  language plpgsql
  security definer
  set search_path = ''
  as $$
  begin
    if new.entity_type = 'asset' then
      perform 1 from public.assets r
        where r.id = new.entity_id and r.organization_id = new.organization_id for key share;
    elsif new.entity_type = 'punch_item' then
      perform 1 from public.punch_items r
        where r.id = new.entity_id and r.organization_id = new.organization_id for key share;
    elsif new.entity_type = 'site' then
      perform 1 from public.sites r
        where r.id = new.entity_id and r.organization_id = new.organization_id for key share;
    else
      return new; -- the column's own check names the unknown kind
    end if;
    if not found then
      raise exception 'The % this photo belongs to does not exist in its workspace (it may have been deleted)',
        replace(new.entity_type, '_', ' ')
        using errcode = '23503', detail = format('No %s with id %s.', new.entity_type, new.entity_id);
    end if;
    return new;
  end
  $$;

create or replace trigger photos_entity_exists
  before insert or update of organization_id, entity_type, entity_id on public.photos
  for each row execute function app_private.check_photo_entity();

-- Rows left behind before the check existed belong to nothing any screen can
-- reach; they go, and their files are queued like any other.
with orphans as (
  delete from public.photos p
    where not exists (select 1 from public.assets r
                      where p.entity_type = 'asset' and r.id = p.entity_id
                        and r.organization_id = p.organization_id)
      and not exists (select 1 from public.punch_items r
                      where p.entity_type = 'punch_item' and r.id = p.entity_id
                        and r.organization_id = p.organization_id)
      and not exists (select 1 from public.sites r
                      where p.entity_type = 'site' and r.id = p.entity_id
                        and r.organization_id = p.organization_id)
    returning p.storage_path, p.organization_id)
insert into app_private.file_removals (bucket_id, name)
  select 'photos', o.storage_path from orphans o
    where app_private.path_workspace(o.storage_path) = o.organization_id;

-- ---------------------------------------------------------------------------
-- Characters that show nothing: format characters (Unicode category Cf), the
-- line and paragraph separators (Zl, Zp) and control characters. In an
-- address they make two addresses look alike, turn text around, or end a mail
-- header early.

create or replace function app_private.has_invisible_character(value text) returns boolean
  language sql immutable
  set search_path = ''
  as $$
    select value ~ ('[[:cntrl:]\u00ad\u0600-\u0605\u061c\u06dd\u070f\u0890\u0891\u08e2'
                    '\u180e\u200b-\u200f\u2028-\u202e\u2060-\u2064\u2066-\u206f\ufeff'
                    '\ufff9-\ufffb\U000110bd\U000110cd\U00013430-\U0001343f'
                    '\U0001bca0-\U0001bca3\U0001d173-\U0001d17a\U000e0001\U000e0020-\U000e007f]')
  $$;

create or replace function public.create_org_invite(
  target_org_id uuid, invite_email text, invite_role text, expires_days integer)
  returns json
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    uid uuid := app_private.require_user();
    clean_email text := app_private.trim_blank(invite_email);
    org public.organizations;
    sender text;
    invite app_private.invitations;
    secret text;
  begin
    if not app_private.can_manage_team(target_org_id) then
      raise exception 'Only owners and admins can invite people to this workspace'
        using errcode = '42501';
    end if;
    -- The address becomes a mail header and the address of an account, where
    -- an invisible character would end the line or pass for another address.
    if clean_email !~ '^[^@[:space:]]+@[^@[:space:]]+$'
       or app_private.has_invisible_character(clean_email) then
      raise exception 'Invalid e-mail address: %', clean_email using errcode = '22023';
    end if;
    if invite_role is null or not (invite_role = any (app_private.roles())) then
      raise exception 'Unknown role: %', invite_role using errcode = '22023';
    end if;
    -- Otherwise an admin could hand out the one role above their own.
    if invite_role = 'owner' and not app_private.has_role(target_org_id, array['owner']) then
      raise exception 'Only an owner can invite someone as owner' using errcode = '42501';
    end if;
    if expires_days is null or expires_days < 1 then
      raise exception 'An invitation must expire after at least one day' using errcode = '22023';
    end if;

    select * into org from public.organizations where id = target_org_id;
    -- The name is the user's own text and lands in a mail header.
    org.name := regexp_replace(org.name, '[[:cntrl:]]+', ' ', 'g');
    -- The invitee should know whom to ask about an invitation they did not
    -- expect.
    select regexp_replace(coalesce(u.email, ''), '[[:cntrl:]]+', ' ', 'g') into sender
      from auth.users u where u.id = uid;
    insert into app_private.invitations (organization_id, email, role, status, expires_at)
      values (target_org_id, clean_email, invite_role, 'pending',
              now() + make_interval(days => expires_days))
      returning * into invite;

    -- 256 bits from the server's strong random source, as hex; the link names
    -- the invitation and carries the secret, of which only the digest stays.
    secret := encode(extensions.gen_random_bytes(32), 'hex');
    insert into app_private.invite_tokens (invite_id, token_sha256)
      values (invite.id, sha256(convert_to(secret, 'UTF8')));

    insert into app_private.mail_outbox (recipient, subject, body, link_path)
      values (
        clean_email,
        'You are invited to ' || org.name || ' on Ternwhistle',
        sender || ' has invited you to join the workspace "' || org.name
          || '" on Ternwhistle as ' || initcap(replace(invite_role, '_', ' ')) || '.'
          || chr(10) || chr(10)
          || 'This invitation expires on '
          || to_char(invite.expires_at at time zone 'UTC', 'YYYY-MM-DD HH24:MI') || ' UTC.'
          || chr(10) || chr(10)
          || 'Open this link to sign in or create your account and join:' || chr(10),
        '/account/join?token=' || invite.id || '.' || secret);

    return (select to_json(v) from public.organization_invites v where v.id = invite.id);
  end
  $$;

-- ---------------------------------------------------------------------------
-- Deleting the account of a workspace's only owner hands the workspace on by
-- standing in the company: the highest remaining role, and within it whoever
-- has been there longest.

create or replace function app_private.heir_rank(role text) returns integer
  language sql immutable
  set search_path = ''
  as $$
    select array_position(array['admin', 'project_manager', 'site_lead', 'field_tech', 'member',
                                'subcontractor', 'read_only', 'client_viewer'], role)
  $$;

create or replace function public.delete_my_account() returns void
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    uid uuid := app_private.require_user();
    solo uuid[];
  begin
    -- Two owners of one workspace leaving at once would each see the other
    -- stay and leave it ownerless; the second waits for the first instead.
    -- Locking in id order keeps two such leavers from waiting on each other.
    perform 1 from public.organizations o
      where o.id in (select m.organization_id from public.organization_members m
                     where m.user_id = uid and m.role = 'owner')
      order by o.id
      for update;

    update public.organization_members m set role = 'owner'
      from (
        select distinct on (heir.organization_id) heir.id
          from public.organization_members mine
          join public.organization_members heir
            on heir.organization_id = mine.organization_id and heir.user_id <> uid
          where mine.user_id = uid and mine.role = 'owner'
            and not exists (select 1 from public.organization_members other
                            where other.organization_id = mine.organization_id
                              and other.user_id <> uid and other.role = 'owner')
          order by heir.organization_id, app_private.heir_rank(heir.role) asc nulls last,
                   heir.created_at asc nulls last, heir.id
      ) chosen
      where m.id = chosen.id;

    -- Workspaces nobody else belongs to go with the account, files included;
    -- shared workspaces stay with their other members.
    select coalesce(array_agg(m.organization_id), '{}') into solo
      from public.organization_members m
      where m.user_id = uid
        and not exists (
          select 1 from public.organization_members o
          where o.organization_id = m.organization_id and o.user_id <> uid);

    insert into app_private.file_removals (bucket_id, name)
      select o.bucket_id, o.name from storage.objects o
        where o.bucket_id = 'photos' and app_private.path_workspace(o.name) = any (solo);
    delete from public.organizations where id = any (solo);
    update storage.objects set owner = null where owner = uid;
    delete from auth.users where id = uid;
  end
  $$;

revoke all on function app_private.has_invisible_character(text), app_private.heir_rank(text),
  app_private.check_photo_entity()
  from public, anon, authenticated;
revoke all on function public.delete_my_account(),
  public.create_org_invite(uuid, text, text, integer)
  from public, anon;
grant execute on function public.delete_my_account(),
  public.create_org_invite(uuid, text, text, integer)
  to authenticated;
