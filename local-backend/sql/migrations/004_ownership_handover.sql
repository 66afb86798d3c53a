-- Deleting the account of a workspace's only owner hands the workspace to the
-- longest-standing admin, else the longest-standing member, instead of
-- refusing; and an invitation mail says who sent it.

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

    -- A shared workspace must keep someone who can manage its team and
    -- settings; without another owner the one who has been there longest
    -- takes over, an admin before anyone else.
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
          order by heir.organization_id, (heir.role = 'admin') desc,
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

    delete from storage.objects o
      where o.bucket_id = 'photos' and app_private.path_workspace(o.name) = any (solo);
    delete from public.organizations where id = any (solo);
    update storage.objects set owner = null where owner = uid;
    delete from auth.users where id = uid;
  end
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
    -- The address becomes a mail header, where a control character would end
    -- the line or change the address.
    if clean_email !~ '^[^@[:space:]]+@[^@[:space:]]+$' or clean_email ~ '[[:cntrl:]]' then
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
